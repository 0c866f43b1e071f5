#pragma once
// The name of a dryer program set: "VAV_IROVO_D" and three ASCII letters or
// digits, the prefix in any case (the panel's volumes ignore case). Sets come
// from USB drives and paths are built from their names, so nothing else is
// ever taken for one.

#include <string_view>

namespace pelarin::platform {

inline constexpr std::string_view kProgramSetPrefix = "VAV_IROVO_D";

bool isProgramSetName(std::string_view name);

}  // namespace pelarin::platform
