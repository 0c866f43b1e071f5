/*
 * Stores the lines in order and raises the revision on each edit, even when the text stays the
 * same.
 */
#include "bootloader/log_sink.h"

namespace pelarin::bootloader {

void LogList::add(std::string_view line)
{
    lines_.emplace_back(line);
    ++revision_;
}

void LogList::replaceLast(std::string_view line)
{
    if (lines_.empty()) lines_.emplace_back(line);
    else lines_.back() = line;
    ++revision_;
}

void LogList::clear()
{
    lines_.clear();
    ++revision_;
}

}  // namespace pelarin::bootloader
