/*
 * Turns each tick of the timer into log writes, all fed from one snapshot of the dryer's status.
 * The long-term step runs on every tick with a record buffer of its own; the other two run only
 * while unloading and share one trend record, which is built just before them. Progress lives in
 * countdowns in the sampler's state, and the outcome collects what the caller has to repaint or
 * ask.
 */
#include "logging/log_sampler.h"

#include "logging/day_log.h"
#include "logging/graph_log.h"
#include "link/field_table.h"
#include "logging/short_log.h"

namespace pelarin::logging {

namespace {

template <typename Shadow>
bool unloading(const Shadow& shadow)
{
    return (link::readField(shadow, link::FieldId::LoadUnloadFlags) & 0x40) != 0 ||
           (link::readField(shadow, link::FieldId::LoadUnloadFlags2) & 0x01) != 0;
}

}  // namespace

bool isUnloading(const link::ByteTable& shadow) { return unloading(shadow); }
bool isUnloading(const link::ShadowSnapshot& shadow) { return unloading(shadow); }

LogTickOutcome LogSampler::secondTick(const platform::LocalTime& now)
{
    LogTickOutcome outcome;
    const link::ShadowSnapshot shadow = dryer_.snapshot();
    // Runs before the flags below are updated, so the long-term log is told whether the previous
    // tick was unloading.
    dayLogStep(shadow, now, outcome);
    state_.unloading = isUnloading(shadow);
    state_.dayLogWasUnloading = state_.unloading;
    // Returning here also freezes both countdowns: they count unloading seconds, not clock time.
    if (!state_.unloading) return outcome;
    buildTrendRecord(trend_, shadow, now);
    shortLogStep(now, outcome);
    graphLogStep(now, outcome);
    return outcome;
}

void LogSampler::dayLogStep(const link::ShadowSnapshot& shadow, const platform::LocalTime& now, LogTickOutcome& outcome)
{
    const bool sample = state_.dayLogTickCounter >= kDayLogSampleTicks - 1;
    state_.dayLogTickCounter = sample ? 0 : state_.dayLogTickCounter + 1;
    if (!sample) return;
    buildDayLogRecord(dayLog_, shadow, now);
    if ((link::readField(shadow, link::FieldId::DataLogEnable) & 0x01) == 0) {
        // With logging off nothing is appended, but the used percentage is still kept up to date.
        state_.dayLogUsedPercent = DayLogRefreshUsedPercent(paths_);
        return;
    }
    DayLogAppend(paths_, dayLog_, state_.dayLogWasUnloading, state_.dayLogUsedPercent);
    outcome.dayLogSampled = true;
    if (state_.dayLogUsedPercent > kDayLogWarnAbovePercent && state_.dayLogWarningPending) {
        state_.dayLogWarningPending = false;
        outcome.askSizeWarning = true;
    }
}

void LogSampler::shortLogStep(const platform::LocalTime& now, LogTickOutcome& outcome)
{
    // Tests the value before the decrement, so 0 samples now. Ten minutes loads 600, and the next
    // sample falls on the 601st unloading tick.
    const int before = state_.shortSampleCountdown--;
    if (before > 0) return;
    state_.shortSampleCountdown = state_.shortLogSampleMinutes * 60;
    ShortLogAppend(paths_, now, trend_);
    outcome.shortLogWritten = true;
}

void LogSampler::graphLogStep(const platform::LocalTime& now, LogTickOutcome& outcome)
{
    if (state_.graphSampleCountdown > 0) {
        --state_.graphSampleCountdown;
        return;
    }
    const bool written = GraphLogAppend(paths_, now, trend_);
    // This tick counts as the first of the next interval, hence the minus one.
    state_.graphSampleCountdown = kGraphSampleSeconds - 1;
    outcome.graphWritten = true;
    if (written && graphHook_) graphHook_({trend_, now});
}

}  // namespace pelarin::logging
