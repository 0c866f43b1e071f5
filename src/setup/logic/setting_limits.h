#pragma once
// The limits of every timer and temperature setpoint the setup screens edit:
// the field, the command that writes it, the accepted range, the default and
// the texts shown with it. Timers are in seconds, temperatures in degrees F.

#include "link/command_table.h"
#include "link/field_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pelarin::setup {

enum class Setting : std::uint8_t {
    // The timer screen.
    LoadDelay,
    OutOfGrain,
    FanDelay,            // DryerTypeFlags bit 0x20 clear
    FanDelaySinglePlenum,  // DryerTypeFlags bit 0x20 set
    CoolDown,
    UnloadDelay,
    // The batch drying timers panel.
    DryPreset,
    LoHeatPreset,
    CoolPreset,
    UnloadPreset,
    // Staged batch safety: MAX TIME.
    StagedBatchTime,
    // The temperature screen.
    PlenumSetpoint1,
    PlenumSetpoint2,
    PlenumSetpoint3,
    PlenumSetpoint4,
    PlenumSetpoint5,
    PlenumSetpoint6,
    PlenumSetpointC,  // plenum 1 LO-TEMP (dual-temperature batch)
    PlenumSetpointB,  // plenum 2 LO-TEMP
    GrainTemp,
    GrainTempMode3,   // the grain setpoint when DryingMode is 3
    GrainHiTemp,      // dual-temperature batch
    GrainLoTemp,
    // Safety: MAX GRAIN TEMP.
    MaxGrainTemp,
    // The MISC button's setpoints.
    MiscGrainTemp,
    MiscLowerSetpoint,
    MiscUpperSetpoint,
    Count
};

enum class SettingKind : std::uint8_t { MinutesSeconds, DegreesF };

struct SettingLimits {
    Setting id;
    SettingKind kind;
    link::FieldId field;
    link::CommandId command;
    int minimum;  // seconds or degrees F
    int maximum;
    int defaultValue;
    std::string_view label;        // what the panel or its button calls it
    std::string_view defaultLine;  // shown on the timer screen; empty where none
    std::string_view rangeLine;
};

inline constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::Count);

namespace detail {
using S = Setting;
using K = SettingKind;
using F = link::FieldId;
using C = link::CommandId;

constexpr int minutes(int m, int s = 0) { return m * 60 + s; }

inline constexpr std::array<SettingLimits, kSettingCount> kLimits {{
    // The accepted range starts at 10 seconds while its line reads 30: the line is the dryer's own text.
    {S::LoadDelay, K::MinutesSeconds, F::LoadDelayPreset, C::SetLoadDelayPreset, minutes(0, 10), minutes(10), minutes(2),
     "Load Delay", "[Default = 2 Minute]", "[Range is 30 Seconds to 10 Minutes]"},
    {S::OutOfGrain, K::MinutesSeconds, F::OutOfGrainPreset, C::SetOutOfGrainPreset, 0, minutes(30), minutes(8),
     "OOG Timer", "[Default = 8 Minutes]", "[Range is 0 to 30 Minutes]"},
    {S::FanDelay, K::MinutesSeconds, F::FanDelayPreset, C::SetFanDelayPreset, minutes(0, 1), minutes(0, 25),
     minutes(0, 3), "Fan Delay", "", ""},
    {S::FanDelaySinglePlenum, K::MinutesSeconds, F::FanDelayPreset, C::SetFanDelayPreset, minutes(0, 1),
     minutes(0, 59), minutes(0, 3), "Fan Delay", "", ""},
    {S::CoolDown, K::MinutesSeconds, F::CoolDownPreset, C::SetCoolDownPreset, 0, minutes(60), 0, "Cool Down Timer",
     "", ""},
    {S::UnloadDelay, K::MinutesSeconds, F::UnloadDelayPreset, C::SetUnloadDelayPreset, 0, minutes(10), minutes(1),
     "Unload Delay", "[Default = 1 Minute]", "[Range is 0 to 10 Minutes]"},
    {S::DryPreset, K::MinutesSeconds, F::DryTimerPreset, C::SetDryTimerPreset, 0, minutes(200), minutes(60), "DRY",
     "", ""},
    {S::LoHeatPreset, K::MinutesSeconds, F::LoHeatTimerPreset, C::SetLoHeatTimerPreset, 0, minutes(200), minutes(60),
     "LO HEAT", "", ""},
    {S::CoolPreset, K::MinutesSeconds, F::CoolTimerPreset, C::SetCoolTimerPreset, 0, minutes(60), minutes(20), "COOL",
     "", ""},
    {S::UnloadPreset, K::MinutesSeconds, F::UnloadTimerPreset, C::SetUnloadTimerPreset, 0, minutes(60), minutes(10),
     "UNLOAD", "", ""},
    {S::StagedBatchTime, K::MinutesSeconds, F::StagedBatchTime, C::SetStagedBatchTime, 0, minutes(255), minutes(255),
     "MAX TIME", "", ""},
    {S::PlenumSetpoint1, K::DegreesF, F::PlenumSetpoint1, C::SetPlenumSetpoint1, 50, 250, 180, "Plenum 1 Temp", "", ""},
    {S::PlenumSetpoint2, K::DegreesF, F::PlenumSetpoint2, C::SetPlenumSetpoint2, 50, 250, 180, "Plenum 2 Temp", "", ""},
    {S::PlenumSetpoint3, K::DegreesF, F::PlenumSetpoint3, C::SetPlenumSetpoint3, 50, 250, 180, "Plenum 3 Temp", "", ""},
    {S::PlenumSetpoint4, K::DegreesF, F::PlenumSetpoint4, C::SetPlenumSetpoint4, 50, 250, 180, "Plenum 4 Temp", "", ""},
    {S::PlenumSetpoint5, K::DegreesF, F::PlenumSetpoint5, C::SetPlenumSetpoint5, 50, 250, 180, "Plenum 5 Temp", "", ""},
    {S::PlenumSetpoint6, K::DegreesF, F::PlenumSetpoint6, C::SetPlenumSetpoint6, 50, 250, 180, "Plenum 6 Temp", "", ""},
    {S::PlenumSetpointC, K::DegreesF, F::PlenumSetpointC, C::SetPlenumSetpointC, 50, 250, 180, "PLENUM 1 LO-TEMP", "",
     ""},
    {S::PlenumSetpointB, K::DegreesF, F::PlenumSetpointB, C::SetPlenumSetpointB, 50, 250, 180, "PLENUM 2 LO-TEMP", "",
     ""},
    {S::GrainTemp, K::DegreesF, F::GrainTempSetpoint, C::SetGrainTempSetpoint, 50, 160, 105, "Grain Temp", "", ""},
    {S::GrainTempMode3, K::DegreesF, F::UpperSetpoint, C::SetUpperSetpoint, 50, 180, 120, "Grain Temp", "", ""},
    {S::GrainHiTemp, K::DegreesF, F::UpperSetpoint, C::SetUpperSetpoint, 50, 180, 120, "HI-TEMP", "", ""},
    {S::GrainLoTemp, K::DegreesF, F::LowerSetpoint, C::SetLowerSetpoint, 50, 180, 105, "LO-TEMP", "", ""},
    {S::MaxGrainTemp, K::DegreesF, F::DryingCriteriaTemp, C::SetDryingCriteriaTemp, 100, 200, 150, "MAX GRAIN TEMP",
     "", ""},
    {S::MiscGrainTemp, K::DegreesF, F::GrainTempSetpoint, C::SetGrainTempSetpoint, 50, 160, 105, "MISC", "", ""},
    {S::MiscLowerSetpoint, K::DegreesF, F::LowerSetpoint, C::SetLowerSetpoint, 50, 160, 105, "MISC", "", ""},
    {S::MiscUpperSetpoint, K::DegreesF, F::UpperSetpoint, C::SetUpperSetpoint, 50, 160, 105, "MISC", "", ""},
}};

constexpr bool limitsAreWellFormed()
{
    for (std::size_t i = 0; i < kLimits.size(); ++i) {
        const SettingLimits& l = kLimits[i];
        if (static_cast<std::size_t>(l.id) != i) return false;
        if (l.minimum > l.maximum || l.defaultValue < l.minimum || l.defaultValue > l.maximum) return false;
        // The command writes exactly the field.
        if (link::targetField(l.command) != l.field) return false;
        const bool timer = link::fieldInfo(l.field).encoding == link::Encoding::MinSec;
        if (timer != (l.kind == K::MinutesSeconds)) return false;
    }
    return true;
}
}  // namespace detail

using detail::kLimits;
static_assert(detail::limitsAreWellFormed(), "each row: its own id, default inside its range, command writes its field");

constexpr const SettingLimits& limitsOf(Setting id) { return kLimits[static_cast<std::size_t>(id)]; }

// The fan startup delay's row: single-plenum dryers (DryerTypeFlags bit 0x20) allow up to 59 seconds.
constexpr Setting fanDelaySetting(std::uint8_t dryerTypeFlags)
{
    return (dryerTypeFlags & 0x20) ? Setting::FanDelaySinglePlenum : Setting::FanDelay;
}

// Plenum n (1 to 6).
constexpr Setting plenumSetting(int n)
{
    return static_cast<Setting>(static_cast<int>(Setting::PlenumSetpoint1) + n - 1);
}

}  // namespace pelarin::setup
