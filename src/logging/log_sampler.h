#pragma once
// The data-log steps of the 1-second timer, in their order: the long-term
// sample every 12th tick, the unloading check, then while unloading the
// short-term and the graph samples. The timer calls secondTick() and carries
// out what it reports (repaints, the one size warning question).

#include "link/dryer_state.h"
#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"

#include <cstdint>
#include <functional>

namespace pelarin::logging {

// The dryer is unloading while bit 6 of LoadUnloadFlags or bit 0 of
// LoadUnloadFlags2 is set.
bool isUnloading(const link::ByteTable& shadow);
bool isUnloading(const link::ShadowSnapshot& shadow);

struct LogSamplerState {
    std::uint32_t dayLogTickCounter = 12;  // DayLogTickCounter
    bool dayLogWarningPending = true;      // DayLogWarningPending: the size warning is asked once a run
    bool dayLogWasUnloading = false;       // DayLogWasUnloading
    int dayLogUsedPercent = 0;             // DayLogUsedPercent
    int shortLogSampleMinutes = 10;        // ShortLogSampleMinutes
    int shortSampleCountdown = 0;          // ShortSampleCountdown; 0 samples on the next unloading tick
    int graphSampleCountdown = 10;         // GraphSampleCountdown
    bool unloading = false;                // the unloading flag of this tick
};

struct LogTickOutcome {
    bool dayLogSampled = false;    // logger on: repaint "DAY DATA LOGGER SETUP - 19" when open
    bool askSizeWarning = false;   // ask "DATA LOG FILE SIZE WARNING" now
    bool repaintChart = true;      // the status chart is repainted on every tick
    bool shortLogWritten = false;  // the chart is repainted again
    bool graphWritten = false;     // repaint DRAW_GRAPH_WINDOW without erasing
};

// A graph log record as written, with the local time of its tick.
struct GraphRecordWritten {
    TrendRecord record;
    platform::LocalTime at;
};

class LogSampler {
public:
    LogSampler(const link::DryerState& dryer, platform::CePaths paths) : dryer_(dryer), paths_(std::move(paths)) {}

    // Every tick reads the StatusShadow once, as one snapshot.
    LogTickOutcome secondTick(const platform::LocalTime& now);

    // Told of every graph log record written, on the timer's thread; it must
    // only hand the record over (telemetry).
    using GraphRecordHook = std::function<void(const GraphRecordWritten&)>;
    void setGraphRecordHook(GraphRecordHook hook) { graphHook_ = std::move(hook); }

    LogSamplerState& state() { return state_; }
    const LogSamplerState& state() const { return state_; }
    const platform::CePaths& paths() const { return paths_; }

private:
    void dayLogStep(const link::ShadowSnapshot& shadow, const platform::LocalTime& now, LogTickOutcome& outcome);
    void shortLogStep(const platform::LocalTime& now, LogTickOutcome& outcome);
    void graphLogStep(const platform::LocalTime& now, LogTickOutcome& outcome);

    const link::DryerState& dryer_;
    platform::CePaths paths_;
    LogSamplerState state_;
    TrendRecord trend_;    // shared by the short-term and the graph log
    GraphRecordHook graphHook_;
    DayLogRecord dayLog_;  // its own buffer: bytes 0-1 follow their own previous record
};

}  // namespace pelarin::logging
