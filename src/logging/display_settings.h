#pragma once
// The four display choices kept in the registry store, one byte each under
// Software\Korvane\PelarinDryer of the current user: the graph's scale and
// traces, the short-term log's sample time and the main screen's view.

#include "platform/registry_store.h"

#include <cstdint>
#include <string_view>

namespace pelarin::logging {

inline constexpr std::string_view kDisplaySettingsKey = "Software\\Korvane\\PelarinDryer";
inline constexpr std::string_view kGraphHorizontalScale = "GRAPH_HORIZONTAL_SCALE";
inline constexpr std::string_view kGraphTracesOnOff = "GRAPH_TRACES_ON_OFF";
inline constexpr std::string_view kTempDataLogSampleTime = "TEMP_DATA_LOG_SAMPLE_TIME";
inline constexpr std::string_view kScreenViewSelection = "SCREEN_VIEW_SELECTION";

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

// GraphTraceFlags with the trace of `flagBit` switched over.
constexpr std::uint8_t toggledTrace(std::uint8_t flags, int flagBit)
{
    return static_cast<std::uint8_t>(flags ^ (1u << flagBit));
}
constexpr bool traceOn(std::uint8_t flags, int flagBit) { return (flags >> flagBit) & 1u; }

}  // namespace pelarin::logging
