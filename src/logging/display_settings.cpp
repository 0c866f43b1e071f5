/*
 * Loads the display choices from the registry and stores them one at a time. Loading starts from
 * the struct's defaults and passes each stored byte through its row in one table, so a setting
 * without a row is not loaded. Storing applies no rule and writes the byte as given.
 */
#include "logging/display_settings.h"

#include <functional>

namespace pelarin::logging {

namespace {

struct SettingRule {
    std::string_view name;
    std::uint8_t DisplaySettings::*field;
    std::function<std::uint8_t(std::uint8_t)> accept;
};

// A stored scale of 7 loads as 0, a sample time of 20 as 5 and a view of 2 as 0.
const SettingRule kRules[] {
    {kGraphHorizontalScale, &DisplaySettings::graphScale, [](std::uint8_t v) -> std::uint8_t { return v < 4 ? v : 0; }},
    {kGraphTracesOnOff, &DisplaySettings::graphTraceFlags, [](std::uint8_t v) { return v; }},
    {kTempDataLogSampleTime, &DisplaySettings::shortLogSampleMinutes,
     [](std::uint8_t v) -> std::uint8_t { return v <= 15 ? v : 5; }},
    {kScreenViewSelection, &DisplaySettings::viewSelection, [](std::uint8_t v) -> std::uint8_t { return v == 1 ? 1 : 0; }},
};

}  // namespace

DisplaySettings LoadDisplaySettings(const platform::RegistryStore& registry)
{
    DisplaySettings settings;
    for (const auto& rule : kRules) {
        const auto value = registry.read(platform::RegistryRoot::CurrentUser, kDisplaySettingsKey, rule.name);
        // front() needs at least one byte; bytes after the first are ignored.
        if (!value || value->empty()) continue;
        settings.*rule.field = rule.accept(value->front());
    }
    return settings;
}

bool StoreDisplaySetting(platform::RegistryStore& registry, std::string_view name, std::uint8_t value)
{
    return registry.write(platform::RegistryRoot::CurrentUser, kDisplaySettingsKey, name, {value});
}

}  // namespace pelarin::logging
