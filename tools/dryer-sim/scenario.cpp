/*
 * Turns a scenario line into words split at white space, and a word into a range-checked number.
 */
#include "scenario.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace dryersim {

Words splitWords(const std::string& line)
{
    Words words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parseNumber(const std::string& text, long min, long max, long& value)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    // Trailing characters (12x) and overflow, seen through errno, are refused too; `value` is then
    // left untouched.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = v;
    return true;
}

}  // namespace dryersim
