/*
 * Pure decisions for the main screen: each function maps raw dryer bytes to a plan, a set of
 * buttons or an arrangement, and changes no state.
 */
#include "shell/logic/misc_decision.h"

namespace pelarin::shell {

bool learningPeriodActive(std::uint8_t mcAutoMinutes, std::uint8_t moistureControlType)
{
    return mcAutoMinutes > 0 && (moistureControlType & 0x04);
}

MiscPlan decideMisc(const MiscInputs& in)
{
    MiscPlan plan;
    plan.askMeterSpeed = in.meterSpeedViaScreen == 1;
    // The lock removes the action only; a metering-speed question already set in the plan is still
    // asked.
    if (in.miscButtonLock == 1) return plan;

    const int scheme = in.unloadMode & 0x07;
    // True for schemes 6 and 7. The switch below has no case for them, so outside drying mode 1
    // they end in Nothing, as do 0 and 2.
    const bool schemeBits1And2 = (in.unloadMode & 0x06) == 0x06;
    if (in.dryingMode == 1 && (schemeBits1And2 || (in.dryingCriteriaFlags & 0x30))) {
        // Both bits are needed: criteria 0x42 with unload mode 0x86 gives MoistureSetpoint, but
        // with 0x06 it falls through to LikeTemps.
        if ((in.dryingCriteriaFlags & 0x40) && (in.unloadMode & 0x80)) plan.action = MiscAction::MoistureSetpoint;
        else if (in.dryingCriteriaFlags & 0x02) plan.action = MiscAction::LikeTemps;
        else plan.action = MiscAction::EditGrainTempSetpoint;
        return plan;
    }
    switch (scheme) {
    case 1:
        plan.action = in.dryingMode == 3 ? MiscAction::EditLowerThenUpperSetpoint : MiscAction::EditGrainTempSetpoint;
        break;
    case 3:
        plan.action = learningPeriodActive(in.mcAutoMinutes, in.moistureControlType)
                          ? MiscAction::LearningQuestionThenMoistureSetpoint
                          : MiscAction::MoistureSetpoint;
        break;
    case 4: plan.action = MiscAction::MoistureSetpoint; break;
    case 5: plan.action = MiscAction::EditGrainTempSetpoint; break;
    default: plan.action = MiscAction::Nothing; break;
    }
    return plan;
}

BatchTimerButtons batchTimerButtons(std::uint8_t dryingMode, std::uint8_t dryingCriteriaFlags)
{
    // Mode 3 is dual whatever the flags say, mode 0 never is, and other modes follow bit 0x02.
    const bool dual = dryingMode == 3 || (dryingMode != 0 && (dryingCriteriaFlags & 0x02));
    return dual ? BatchTimerButtons {true, true, false} : BatchTimerButtons {false, false, true};
}

ViewArrangement viewArrangement(std::uint8_t dryingMode, std::uint8_t viewSelection)
{
    if (dryingMode != 0) return ViewArrangement::Batch;
    return viewSelection == 1 ? ViewArrangement::Graph : ViewArrangement::Chart;
}

}  // namespace pelarin::shell
