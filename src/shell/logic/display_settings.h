#pragma once
// The four display choices kept in the registry store, one byte each under
// Software\Korvane\PelarinDryer of the current user.

#include "platform/registry_store.h"

#include <cstdint>
#include <string_view>

namespace pelarin::shell {

inline constexpr std::string_view kDisplaySettingsKey = "Software\\Korvane\\PelarinDryer";

struct DisplaySettings {
    std::uint8_t graphScale = 0;             // GraphScale: 0 to 3 for 1, 2, 4, 8 hours
    std::uint8_t graphTraceFlags = 0;        // GraphTraceFlags
    std::uint8_t shortLogSampleMinutes = 10; // ShortLogSampleMinutes
    std::uint8_t viewSelection = 0;          // ViewSelection: 1 graph, 0 chart
};

// Missing values keep their defaults; stored values pass the start-up rules.
DisplaySettings LoadDisplaySettings(const platform::RegistryStore& registry);
// Writes one setting; false when the store could not be written.
bool StoreDisplaySetting(platform::RegistryStore& registry, std::string_view name, std::uint8_t value);

}  // namespace pelarin::shell
