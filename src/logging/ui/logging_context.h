#pragma once
// What the graph, the status chart and the data logger screens work on. The
// shell fills it once; the screens never reach into the shell.

#include "link/dryer_state.h"
#include "logging/display_settings.h"
#include "logging/log_sampler.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"
#include "platform/registry_store.h"

namespace pelarin::logging {

struct LoggingContext {
    link::DryerState& state;
    const platform::CePaths& paths;
    platform::RegistryStore& registry;
    DisplaySettings& settings;
    LogSampler& sampler;  // DayLogUsedPercent, ShortLogSampleMinutes, ShortSampleCountdown
    platform::Clock clock;
};

}  // namespace pelarin::logging
