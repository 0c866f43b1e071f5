#pragma once
// printf-style formatting into a std::string, for the fixed texts of the
// status display.

#include <string>

namespace pelarin::status {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pelarin::status
