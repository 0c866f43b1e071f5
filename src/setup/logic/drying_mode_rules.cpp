/*
 * Turns button presses in three drying dialogs into bit changes on a private working copy of the
 * dryer's fields, and turns that copy back into what a screen should show. In each class open()
 * takes the copies first, the choose and toggle methods edit them, and accept() or commit() hands
 * over the changes at the end. Fields that a dialog reads but does not edit come from the shadow
 * in the shared DryerState. UnloadMode is left out of the final commit in the mode and staged
 * batch dialogs, so their buttons have to queue it themselves.
 */
#include "setup/logic/drying_mode_rules.h"

#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// Reads the shadow and not the working copy, for fields such as DryerTypeFlags that these dialogs
// do not take. The cast keeps the low eight bits.
std::uint8_t shadowField(const link::DryerState& state, FieldId f)
{
    return static_cast<std::uint8_t>(link::readField(state.shadow, f));
}

std::string degreesText(std::int64_t fahrenheit)
{
    // A 32-bit int needs at most 11 characters, so with " F" and the terminator 14 of the 16 bytes
    // are enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d F", static_cast<int>(fahrenheit));
    return text;
}

// kStagedBatch (6) does not count as known here, so a scheme left over from batch mode makes
// ContinuousFlowRules::open() fall back to temperature 2-speed.
bool knownContinuousScheme(int scheme)
{
    return scheme == kTemp2Speed || scheme == kMoistureVariable || scheme == kMoisture5Speed || scheme == kTemp5Speed;
}

}  // namespace

// Drying Mode Selection.

void DryingModeRules::open()
{
    for (CommandId c : {CommandId::SetDryingMode, CommandId::SetDryingCriteriaFlags, CommandId::SetCenterAdjustMode,
                        CommandId::SetUnloadMode})
        copy_.take(c);
}

bool DryingModeRules::batchAllowed() const
{
    return !(shadowField(copy_.state(), FieldId::DryerTypeFlags) & bits::kSinglePlenumPanel);
}

// Changes the copy alone; the forced 0 goes out with commit(). A repeated call just writes the
// same 0 again.
void DryingModeRules::enforceDryerType()
{
    if (!batchAllowed()) copy_.write(FieldId::DryingMode, 0);
}

void DryingModeRules::chooseContinuous()
{
    copy_.write(FieldId::DryingMode, 0);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kDualPlenum | bits::kModeChosen, false);
    // Replaces the whole byte, so kAutoControl and the other upper bits are cleared along with the
    // old scheme. commit() does not cover UnloadMode, hence the queue() call below; DryingMode
    // itself waits for commit().
    copy_.write(FieldId::UnloadMode, kTemp2Speed);
    copy_.queue(CommandId::SetUnloadMode);
    copy_.queue(CommandId::SetDryingCriteriaFlags);
}

void DryingModeRules::chooseStagedBatch()
{
    // Without this return a single-plenum dryer would have scheme 6 queued at once, even if
    // enforceDryerType() later put the mode back to 0.
    if (!batchAllowed()) return;
    copy_.write(FieldId::DryingMode, 1);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kModeChosen, false);
    copy_.write(FieldId::UnloadMode, kStagedBatch);
    copy_.queue(CommandId::SetUnloadMode);
    copy_.queue(CommandId::SetDryingCriteriaFlags);
}

void DryingModeRules::commit()
{
    for (CommandId c : {CommandId::SetDryingMode, CommandId::SetDryingCriteriaFlags, CommandId::SetCenterAdjustMode})
        copy_.commit(c);
}

// Continuous Flow Setup.

void ContinuousFlowRules::open()
{
    for (CommandId c : {CommandId::SetUnloadMode, CommandId::SetCenterAdjustMode, CommandId::SetViewAndSelectFlags,
                        CommandId::SetDryingCriteriaTemp})
        copy_.take(c);
    if (knownContinuousScheme(scheme())) return;
    chooseScheme(kTemp2Speed);
    copy_.queue(CommandId::SetUnloadMode);
}

ContinuousFlowRules::View ContinuousFlowRules::view() const
{
    View v;
    v.scheme = scheme();
    // Scheme 4, for example, turns on moistureGroup and fiveSpeedGroup together, while scheme 1
    // turns on temperatureGroup alone.
    v.temperatureGroup = v.scheme == kTemp2Speed || v.scheme == kTemp5Speed;
    v.moistureGroup = v.scheme == kMoistureVariable || v.scheme == kMoisture5Speed;
    v.fiveSpeedGroup = v.scheme == kMoisture5Speed || v.scheme == kTemp5Speed;
    v.autoCentering = copy_.bit(FieldId::CenterAdjustMode, bits::kAutoCentering);
    v.upperSensorDisabled = copy_.bit(FieldId::CenterAdjustMode, bits::kUpperSensorOff);
    v.safetyOn = copy_.bit(FieldId::ViewAndSelectFlags, bits::kSafetyOn);
    v.maxGrainTempText = degreesText(copy_.read(FieldId::DryingCriteriaTemp));
    return v;
}

// Replaces bits 0 to 2 and keeps the rest: 0x81 with scheme 4 becomes 0x80 | 0x04 = 0x84. The
// change stays in the copy until accept() unless the caller queues it, as open() does.
void ContinuousFlowRules::chooseScheme(int newScheme)
{
    const std::uint8_t unload = copy_.bits(FieldId::UnloadMode);
    copy_.write(FieldId::UnloadMode, (unload & ~bits::kSchemeMask) | (newScheme & bits::kSchemeMask));
}

void ContinuousFlowRules::toggleSafety()
{
    // Both bits take the same new value, so the check follows the switch. The staged batch version
    // derives its checks from the criteria instead.
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kSafetyOn | bits::kMaxTempCheck, !view().safetyOn);
}

void ContinuousFlowRules::accept()
{
    for (CommandId c : {CommandId::SetUnloadMode, CommandId::SetCenterAdjustMode, CommandId::SetViewAndSelectFlags,
                        CommandId::SetDryingCriteriaTemp})
        copy_.commit(c);
}

// Staged Batch Setup.

void StagedBatchRules::open()
{
    // UnloadMode too: the criteria buttons change it and queue it at once.
    for (CommandId c : {CommandId::SetDryingCriteriaFlags, CommandId::SetCenterAdjustMode,
                        CommandId::SetViewAndSelectFlags, CommandId::SetStagedBatchTime,
                        CommandId::SetDryingCriteriaTemp, CommandId::SetUnloadMode})
        copy_.take(c);
}

bool StagedBatchRules::criterionChosen() const
{
    return (criteria() & (bits::kTime | bits::kTemperature | bits::kMoisture)) != 0;
}

StagedBatchRules::View StagedBatchRules::view() const
{
    View v;
    const std::uint8_t c = criteria();
    v.time = c & bits::kTime;
    v.temperature = c & bits::kTemperature;
    v.moisture = c & bits::kMoisture;
    // A stored dual-plenum bit is shown only when the fan/heater code is 0, the same condition
    // chooseDual() applies, so a leftover bit on a larger dryer reads as single plenum.
    v.dualPlenum = (c & bits::kDualPlenum) && shadowField(copy_.state(), FieldId::NumFanHeaters) == 0;
    const std::uint8_t heat = copy_.bits(FieldId::CenterAdjustMode);
    // If more than one heat bit is set, the highest heat wins: 0x30 gives 0, full heat.
    // chooseHeat() leaves exactly one of them set.
    v.heat = (heat & bits::kFullHeat) ? 0 : (heat & bits::kTwoThirdsHeat) ? 1 : (heat & bits::kHalfHeat) ? 2 : -1;
    v.safetyOn = safety();
    v.maxGrainTempEnabled = v.safetyOn && (v.time || v.moisture);
    v.maxTimeEnabled = v.safetyOn && v.temperature;
    // Time or temperature takes precedence over moisture, so the two groups are never enabled
    // together, and both stay off with no criterion.
    v.temperatureGroup = v.time || v.temperature;
    v.moistureGroup = !v.temperatureGroup && v.moisture;
    // The combined case has to come first, or time with temperature would get the temperature-only
    // text.
    if (v.time && v.temperature) v.description = "Time and Temp must both be met for drying to be complete";
    else if (v.temperature) v.description = "Temperature setpoint must be met for drying to be complete";
    else if (v.time) v.description = "Time must be met for drying to be complete";
    else if (v.moisture) v.description = "Batch Moisture Control";
    else v.description = "Please Select Drying Criteria!";
    // Split by 60: a stored 125 gives "002:05".
    const auto time = copy_.read(FieldId::StagedBatchTime);
    char text[16];
    std::snprintf(text, sizeof text, "%03d:%02d", static_cast<int>(time / 60), static_cast<int>(time % 60));
    v.maxTimeText = text;
    v.maxGrainTempText = degreesText(copy_.read(FieldId::DryingCriteriaTemp));
    return v;
}

void StagedBatchRules::toggleTime()
{
    const bool on = !(criteria() & bits::kTime);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kTime, on);
    // Turning time off drops the grain temperature check. Turning it on sets the check only while
    // safety is on, and otherwise leaves the bit alone.
    if (!on) copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTempCheck, false);
    else if (safety()) copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTempCheck, true);
    // Moisture excludes the other two criteria, so it is cleared whether time went on or off.
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kMoisture, false);
    copy_.setBits(FieldId::UnloadMode, bits::kAutoControl, false);
    afterTimeOrTemperature();
}

void StagedBatchRules::toggleTemperature()
{
    // Has to run before kMoisture is cleared below, since it tests that bit: chooseMoisture() may
    // have set the grain temperature check, which temperature alone does not use.
    if (criteria() & bits::kMoisture) copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTempCheck, false);
    const bool on = !(criteria() & bits::kTemperature);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kTemperature, on);
    if (!on) copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTimeCheck, false);
    else if (safety()) copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTimeCheck, true);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kMoisture, false);
    copy_.setBits(FieldId::UnloadMode, bits::kAutoControl, true);
    afterTimeOrTemperature();
}

void StagedBatchRules::afterTimeOrTemperature()
{
    // 0x06 is bits 1 and 2 of the scheme, which chooseMoisture() sets; 0x86 becomes 0x80 here.
    // UnloadMode must be queued now because accept() does not commit it.
    copy_.setBits(FieldId::UnloadMode, 0x06, false);
    copy_.queue(CommandId::SetUnloadMode);
}

// Selects moisture rather than toggling it, so a second press keeps it on. It ends in
// chooseHeat(), so an earlier heat option is replaced by full heat and CenterAdjustMode is queued
// as well.
void StagedBatchRules::chooseMoisture()
{
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTimeCheck, true);
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTempCheck, safety());
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kDualPlenum | bits::kTime | bits::kTemperature, false);
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kMoisture, true);
    copy_.setBits(FieldId::UnloadMode, bits::kAutoControl | 0x06, true);
    copy_.queue(CommandId::SetUnloadMode);
    chooseHeat(Heat::Full);
}

void StagedBatchRules::chooseSingle() { copy_.setBits(FieldId::DryingCriteriaFlags, bits::kDualPlenum, false); }

bool StagedBatchRules::chooseDual()
{
    const bool allowed = shadowField(copy_.state(), FieldId::NumFanHeaters) == 0;
    // A refusal also clears a bit that was already set, so the copy ends up as single plenum
    // either way.
    copy_.setBits(FieldId::DryingCriteriaFlags, bits::kDualPlenum, allowed);
    return allowed;
}

void StagedBatchRules::chooseHeat(Heat heat)
{
    const std::uint8_t bit = heat == Heat::Full ? bits::kFullHeat : heat == Heat::TwoThirds ? bits::kTwoThirdsHeat : bits::kHalfHeat;
    // Clearing the three bits first keeps the options exclusive: from half to full, 0x40 becomes
    // 0x00 and then 0x10, with kAutoCentering untouched.
    copy_.setBits(FieldId::CenterAdjustMode, bits::kFullHeat | bits::kTwoThirdsHeat | bits::kHalfHeat, false);
    copy_.setBits(FieldId::CenterAdjustMode, bit, true);
    copy_.queue(CommandId::SetCenterAdjustMode);
}

void StagedBatchRules::toggleSafety()
{
    // Switching off leaves both check bits as they were. Switching on recomputes them from the
    // criteria, so time with temperature sets both.
    if (safety()) {
        copy_.setBits(FieldId::ViewAndSelectFlags, bits::kSafetyOn, false);
        return;
    }
    const View v = view();
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kSafetyOn, true);
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTempCheck, v.time || v.moisture);
    copy_.setBits(FieldId::ViewAndSelectFlags, bits::kMaxTimeCheck, v.temperature);
}

void StagedBatchRules::accept()
{
    for (CommandId c : {CommandId::SetDryingCriteriaFlags, CommandId::SetCenterAdjustMode,
                        CommandId::SetViewAndSelectFlags, CommandId::SetStagedBatchTime,
                        CommandId::SetDryingCriteriaTemp})
        copy_.commit(c);
}

}  // namespace pelarin::setup
