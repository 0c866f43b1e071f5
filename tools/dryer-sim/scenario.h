#pragma once
// Scenario commands arrive on standard input, one a line. Each part of the
// simulator that takes commands implements this interface.

#include <ostream>
#include <string>
#include <vector>

namespace dryersim {

using Words = std::vector<std::string>;

class ScenarioHandler {
public:
    virtual ~ScenarioHandler() = default;
    // True when the command was this handler's (whether or not it succeeded);
    // replies and errors go to `out`, one line each.
    virtual bool handle(const Words& words, std::ostream& out) = 0;
    // One line per command: "name ARGS  what it does".
    virtual void help(std::ostream& out) const = 0;
};

Words splitWords(const std::string& line);
// Parses a decimal or 0x-prefixed number; false when it is not one or out of range.
bool parseNumber(const std::string& text, long min, long max, long& value);

}  // namespace dryersim
