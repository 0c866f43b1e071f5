/*
 * Accepts a name only if it is the prefix, in any case, followed by exactly three ASCII letters or
 * digits.
 */
#include "platform/program_set_name.h"

#include "platform/ce_paths.h"

#include <algorithm>

namespace pelarin::platform {

bool isProgramSetName(std::string_view name)
{
    // The exact length is checked first, which keeps the prefix cut and the iterator arithmetic
    // below in range.
    if (name.size() != kProgramSetPrefix.size() + 3) return false;
    if (!equalsNoCase(name.substr(0, kProgramSetPrefix.size()), kProgramSetPrefix)) return false;
    return std::all_of(name.begin() + kProgramSetPrefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

}  // namespace pelarin::platform
