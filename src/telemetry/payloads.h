#pragma once
// What the panel publishes, as values and as the JSON of each topic (the
// contract is docs/telemetry.md). The state is computed from one snapshot
// of the StatusShadow by the same logic the screens use: the status line's
// message and colour, the plenum panel's burner texts, the grain temperature
// of the dryer picture, the catalogue's warning texts.

#include "link/dryer_state.h"
#include "logging/trend_record.h"
#include "platform/local_time.h"
#include "warnings/shutdown_history.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::telemetry {

struct PlenumView {
    int plenum = 0;
    int tempF = 0;
    int setpointF = 0;
    std::string burner;
    friend bool operator==(const PlenumView&, const PlenumView&) = default;
};

struct WarningView {
    int nodeId = 0;
    int warningId = 0;
    std::string code;  // four hexadecimal digits, "0E05"
    std::string node;  // the node's display name
    std::string text;  // the catalogue text
    friend bool operator==(const WarningView&, const WarningView&) = default;
};

struct StateView {
    bool linkOk = true;
    std::string statusText;
    std::uint32_t statusColour = 0;  // COLORREF
    int moistureInTenths = 0;
    int moistureOutTenths = 0;
    int moistureSetpointTenths = 0;
    int grainTempF = 0;
    int dischargeTempTenthsF = 0;
    std::vector<PlenumView> plenums;
    int meterRollPercent = 0;
    int bushelsPerHour = 0;
    std::int64_t totalBushels = 0;
    std::optional<WarningView> warning;
    bool metric = false;
    friend bool operator==(const StateView&, const StateView&) = default;
};

StateView makeStateView(const link::ShadowSnapshot& shadow, bool metric, bool linkLost);

// The active shutdown warning of a snapshot, as the warning window shows it
// (active while node id or warning number is not 0).
std::optional<WarningView> activeWarning(const link::ShadowSnapshot& shadow);
WarningView warningView(int nodeId, int warningId);

// COLORREF as "#rrggbb".
std::string htmlColour(std::uint32_t colorref);

// ISO 8601 UTC with seconds: "2026-12-18T02:15:04Z".
std::string isoUtc(std::chrono::system_clock::time_point t);
// The panel's local time in UTC (the time zone's rules decide; in a repeated
// hour the earlier one).
std::chrono::system_clock::time_point fromLocal(const platform::LocalTime& local);

std::string stateJson(const std::string& dryerId, const StateView& view, std::chrono::system_clock::time_point now);

enum class WarningEvent { Raised, Cleared };
std::string warningJson(const WarningView& warning, WarningEvent event, std::chrono::system_clock::time_point at);

std::string historyJson(const warnings::HistoryRecord& record);

// A graph log record (its six values) with the local time of its tick.
std::string graphJson(const logging::TrendRecord& record, const platform::LocalTime& at);

}  // namespace pelarin::telemetry
