#pragma once
// The display settings belong to the data logs; the shell uses them by these names.

#include "logging/display_settings.h"

namespace pelarin::shell {

using logging::DisplaySettings;
using logging::kDisplaySettingsKey;
using logging::LoadDisplaySettings;
using logging::StoreDisplaySetting;

}  // namespace pelarin::shell
