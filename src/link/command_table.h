#pragma once
// The commands that write the dryer's settings, in the order the record
// builder packs them, and the small API with which screens and timers queue
// them: value into the RequestTable first, flag in PendingWrites last.

#include "link/dryer_state.h"
#include "link/field_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pelarin::link {

enum class CommandId : std::uint8_t {
    SetNumFanHeaters, SetNumModules, SetFuelType, SetLoadSystem, SetDryerLength, SetDryingMode,
    SetDryTimerPreset, ReloadDryTimer, SetLoHeatTimerPreset, ReloadLoHeatTimer,
    SetCoolTimerPreset, ReloadCoolTimer, SetUnloadTimerPreset, ReloadUnloadTimer,
    SetOutOfGrainPreset, SetLoadDelayPreset, SetUnloadDelayPreset, SetFanDelayPreset,
    SetMeteringOptions, SetPlenumTempManager, SetClock,
    SetPlenumSetpoint6, SetPlenumSetpoint5, SetPlenumSetpoint4,
    SetPlenumSetpoint3, SetPlenumSetpoint2, SetPlenumSetpoint1,
    SetBurnerDifferential6, SetBurnerDifferential5, SetBurnerDifferential4,
    SetBurnerDifferential3, SetBurnerDifferential2, SetBurnerDifferential1,
    SetBurnerMode6, SetBurnerMode5, SetBurnerMode4, SetBurnerMode3, SetBurnerMode2, SetBurnerMode1,
    SetGrainTempSetpoint, SetUpperSetpoint, SetLowerSetpoint,
    SetMeterControl, SetMeterSpeedHigh, SetMeterSpeedMed, SetMeterSpeedLow,
    CopyMeterSpeeds, CopyMcSettingsFlags, SetBushelCalibration, SetUnloadMode, CopyMeterSpeeds3,
    SetMeterSpeedValues, SetMoistureSetpoint, SetPrinterBinNumber, SetGrainType,
    SetMaxUnloadRate, SetMinUnloadRate, SetPrinterFlags, SetPrinterCommand, SetBatchCount,
    SetCenterAdjustMode, SetMcBracket0, SetMcBracket1, SetMcBracket2, SetMcBracket3,
    SetDryMoistureOffset, SetWetMoistureOffset, SetMeterMaxSpeedOutput, SetMeterMinSpeedOutput,
    SetMeterCommandBits, SetDryTempOffset, SetWetTempOffset, SetDryingCriteriaFlags,
    SetPlenumSetpointB, SetPlenumSetpointC, SetViewAndSelectFlags, SetCoolDownPreset,
    SetStagedBatchTime, SetDryingCriteriaTemp, SetDataLogEnable, SetSamplerSettings,
    Count
};

// Where a record's data bytes come from.
enum class Source : std::uint8_t {
    Request,  // the RequestTable at the target offset
    Shadow,   // the StatusShadow at the command's source offset (the Copy commands)
};

// What ends a pending command.
enum class Ending : std::uint8_t {
    Echo,              // the refresh: StatusShadow equals RequestTable over the target
    Sent,              // the builder, as it packs the record
    SentOneShotBits,   // as Sent, and bits 0 and 1 of the RequestTable byte are cleared after copying
    RemainingTime,     // the refresh: the received remaining time equals the reload value
    ChangedEcho,       // the refresh: the byte changes in a frame and then equals the request
    ReceivedEcho,      // the refresh: received target bytes equal the RequestTable
    StoredSpeedsEcho,  // the refresh: received 160 to 162 equal StatusShadow 156 to 158
    SelectionEcho,     // the refresh: the low six bits of the received byte equal the request's;
                       // the meter-roll speed screen also ends it when it closes
};

struct CommandInfo {
    CommandId id;
    std::string_view name;
    std::uint16_t offset;  // target in the StatusFrame
    std::uint8_t size;     // 1 to 5 data bytes
    Source source = Source::Request;
    std::uint16_t sourceOffset = 0;  // for Source::Shadow
    Ending ending = Ending::Echo;
    bool packAlways = false;  // packed whatever the write position
};

static_assert(static_cast<std::size_t>(CommandId::Count) == kCommandCount);

namespace detail {
using C = CommandId;
using S = Source;
using N = Ending;

inline constexpr std::array<CommandInfo, kCommandCount> kCommands {{
    {C::SetNumFanHeaters, "SetNumFanHeaters", 3, 1, S::Request, 0, N::Echo, true},
    {C::SetNumModules, "SetNumModules", 4, 1},
    {C::SetFuelType, "SetFuelType", 5, 1},
    {C::SetLoadSystem, "SetLoadSystem", 6, 1},
    {C::SetDryerLength, "SetDryerLength", 7, 1},
    {C::SetDryingMode, "SetDryingMode", 8, 1},
    {C::SetDryTimerPreset, "SetDryTimerPreset", 11, 2},
    {C::ReloadDryTimer, "ReloadDryTimer", 9, 2, S::Request, 0, N::RemainingTime},
    {C::SetLoHeatTimerPreset, "SetLoHeatTimerPreset", 254, 2},
    {C::ReloadLoHeatTimer, "ReloadLoHeatTimer", 252, 2, S::Request, 0, N::RemainingTime},
    {C::SetCoolTimerPreset, "SetCoolTimerPreset", 16, 2},
    {C::ReloadCoolTimer, "ReloadCoolTimer", 14, 2, S::Request, 0, N::RemainingTime},
    {C::SetUnloadTimerPreset, "SetUnloadTimerPreset", 21, 2},
    {C::ReloadUnloadTimer, "ReloadUnloadTimer", 19, 2, S::Request, 0, N::RemainingTime},
    {C::SetOutOfGrainPreset, "SetOutOfGrainPreset", 26, 2},
    {C::SetLoadDelayPreset, "SetLoadDelayPreset", 31, 2},
    {C::SetUnloadDelayPreset, "SetUnloadDelayPreset", 41, 2},
    {C::SetFanDelayPreset, "SetFanDelayPreset", 46, 2},
    {C::SetMeteringOptions, "SetMeteringOptions", 49, 1},
    {C::SetPlenumTempManager, "SetPlenumTempManager", 50, 1},
    {C::SetClock, "SetClock", 53, 5, S::Request, 0, N::Sent, true},
    {C::SetPlenumSetpoint6, "SetPlenumSetpoint6", 59, 2},
    {C::SetPlenumSetpoint5, "SetPlenumSetpoint5", 61, 2},
    {C::SetPlenumSetpoint4, "SetPlenumSetpoint4", 63, 2},
    {C::SetPlenumSetpoint3, "SetPlenumSetpoint3", 65, 2},
    {C::SetPlenumSetpoint2, "SetPlenumSetpoint2", 67, 2},
    {C::SetPlenumSetpoint1, "SetPlenumSetpoint1", 69, 2},
    {C::SetBurnerDifferential6, "SetBurnerDifferential6", 95, 1},
    {C::SetBurnerDifferential5, "SetBurnerDifferential5", 96, 1},
    {C::SetBurnerDifferential4, "SetBurnerDifferential4", 97, 1},
    {C::SetBurnerDifferential3, "SetBurnerDifferential3", 98, 1},
    {C::SetBurnerDifferential2, "SetBurnerDifferential2", 99, 1},
    {C::SetBurnerDifferential1, "SetBurnerDifferential1", 100, 1},
    {C::SetBurnerMode6, "SetBurnerMode6", 101, 1},
    {C::SetBurnerMode5, "SetBurnerMode5", 102, 1},
    {C::SetBurnerMode4, "SetBurnerMode4", 103, 1},
    {C::SetBurnerMode3, "SetBurnerMode3", 104, 1},
    {C::SetBurnerMode2, "SetBurnerMode2", 105, 1},
    {C::SetBurnerMode1, "SetBurnerMode1", 106, 1},
    {C::SetGrainTempSetpoint, "SetGrainTempSetpoint", 149, 2},
    {C::SetUpperSetpoint, "SetUpperSetpoint", 151, 2},
    {C::SetLowerSetpoint, "SetLowerSetpoint", 153, 2},
    {C::SetMeterControl, "SetMeterControl", 159, 1, S::Request, 0, N::SelectionEcho},
    {C::SetMeterSpeedHigh, "SetMeterSpeedHigh", 156, 1, S::Request, 0, N::ChangedEcho},
    {C::SetMeterSpeedMed, "SetMeterSpeedMed", 157, 1, S::Request, 0, N::ChangedEcho},
    {C::SetMeterSpeedLow, "SetMeterSpeedLow", 158, 1, S::Request, 0, N::ChangedEcho},
    {C::CopyMeterSpeeds, "CopyMeterSpeeds", 159, 4, S::Shadow, 155, N::ReceivedEcho},
    {C::CopyMcSettingsFlags, "CopyMcSettingsFlags", 161, 1, S::Shadow, 230, N::ReceivedEcho},
    {C::SetBushelCalibration, "SetBushelCalibration", 163, 1},
    {C::SetUnloadMode, "SetUnloadMode", 187, 1},
    {C::CopyMeterSpeeds3, "CopyMeterSpeeds3", 160, 3, S::Shadow, 156, N::StoredSpeedsEcho},
    {C::SetMeterSpeedValues, "SetMeterSpeedValues", 159, 4, S::Request, 0, N::ReceivedEcho},
    {C::SetMoistureSetpoint, "SetMoistureSetpoint", 199, 2},
    {C::SetPrinterBinNumber, "SetPrinterBinNumber", 202, 1},
    {C::SetGrainType, "SetGrainType", 203, 1},
    {C::SetMaxUnloadRate, "SetMaxUnloadRate", 206, 2},
    {C::SetMinUnloadRate, "SetMinUnloadRate", 208, 2},
    {C::SetPrinterFlags, "SetPrinterFlags", 216, 2},
    {C::SetPrinterCommand, "SetPrinterCommand", 218, 2, S::Request, 0, N::Sent},
    {C::SetBatchCount, "SetBatchCount", 221, 2},
    {C::SetCenterAdjustMode, "SetCenterAdjustMode", 224, 1},
    {C::SetMcBracket0, "SetMcBracket0", 226, 1},
    {C::SetMcBracket1, "SetMcBracket1", 227, 1},
    {C::SetMcBracket2, "SetMcBracket2", 228, 1},
    {C::SetMcBracket3, "SetMcBracket3", 229, 1},
    {C::SetDryMoistureOffset, "SetDryMoistureOffset", 232, 2},
    {C::SetWetMoistureOffset, "SetWetMoistureOffset", 234, 2},
    {C::SetMeterMaxSpeedOutput, "SetMeterMaxSpeedOutput", 236, 1},
    {C::SetMeterMinSpeedOutput, "SetMeterMinSpeedOutput", 237, 1},
    {C::SetMeterCommandBits, "SetMeterCommandBits", 238, 1},
    {C::SetDryTempOffset, "SetDryTempOffset", 241, 2},
    {C::SetWetTempOffset, "SetWetTempOffset", 243, 2},
    {C::SetDryingCriteriaFlags, "SetDryingCriteriaFlags", 257, 1},
    {C::SetPlenumSetpointB, "SetPlenumSetpointB", 258, 2},
    {C::SetPlenumSetpointC, "SetPlenumSetpointC", 260, 2},
    {C::SetViewAndSelectFlags, "SetViewAndSelectFlags", 266, 1, S::Request, 0, N::SentOneShotBits},
    {C::SetCoolDownPreset, "SetCoolDownPreset", 269, 2},
    {C::SetStagedBatchTime, "SetStagedBatchTime", 274, 2},
    {C::SetDryingCriteriaTemp, "SetDryingCriteriaTemp", 277, 2},
    {C::SetDataLogEnable, "SetDataLogEnable", 289, 1},
    {C::SetSamplerSettings, "SetSamplerSettings", 293, 1},
}};

constexpr bool commandsAreWellFormed()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const CommandInfo& c = kCommands[i];
        if (static_cast<std::size_t>(c.id) != i || c.size < 1 || c.size > 5) return false;
        if (c.offset + c.size > kFrameDataSize) return false;
    }
    return true;
}
}  // namespace detail

using detail::kCommands;
static_assert(detail::commandsAreWellFormed());

constexpr const CommandInfo& commandInfo(CommandId id) { return kCommands[static_cast<std::size_t>(id)]; }
constexpr std::size_t commandIndex(CommandId id) { return static_cast<std::size_t>(id); }

// The field a command writes as a whole (a setting, a remaining time), if it
// writes exactly one field.
constexpr std::optional<FieldId> targetField(CommandId id)
{
    const CommandInfo& c = commandInfo(id);
    const FieldInfo& f = fieldAt(c.offset);
    if (c.source != Source::Request || f.offset != c.offset || f.size != c.size) return std::nullopt;
    return f.id;
}

// Queues a command whose target is one field (see targetField) or one byte:
// the value goes into the RequestTable in the field's encoding, then the flag
// is raised. False, with nothing queued, when the command has no such target
// or the value does not fit it.
bool queueWrite(DryerState& state, CommandId id, std::int64_t value);
// Queues the command's target bytes as given (exactly its size).
bool queueBytes(DryerState& state, CommandId id, std::span<const std::uint8_t> bytes);
// Raises the flag alone: for the Copy commands, and for screens that edited
// the RequestTable bytes themselves.
void raise(DryerState& state, CommandId id);
bool isPending(const DryerState& state, CommandId id);

std::optional<CommandId> findCommand(std::string_view name);

}  // namespace pelarin::link
