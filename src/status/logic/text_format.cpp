/*
 * Formats into a 128-byte stack buffer and returns the text, empty if formatting fails.
 */
#include "status/logic/text_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace pelarin::status {

std::string format(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the full text's length even when it was cut, so it is capped at 127.
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

}  // namespace pelarin::status
