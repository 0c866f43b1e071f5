#pragma once
// Where the loader's log lines go: the scan list and the upload log, which the
// loader's dialogs show as list boxes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void add(std::string_view line) = 0;
    // Replaces the last line (adds one when the list is empty); the upload
    // progress line is rewritten this way.
    virtual void replaceLast(std::string_view line) = 0;
    virtual void clear() = 0;
};

// A list of lines for a dialog to show; `revision` changes with every edit,
// so a dialog repaints only when something happened.
class LogList : public LogSink {
public:
    void add(std::string_view line) override;
    void replaceLast(std::string_view line) override;
    void clear() override;

    const std::vector<std::string>& lines() const { return lines_; }
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<std::string> lines_;
    std::uint64_t revision_ = 0;
};

}  // namespace pelarin::bootloader
