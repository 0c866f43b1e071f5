#pragma once
// What the MISC button does, decided from the dryer's state.

#include <cstdint>

namespace pelarin::shell {

struct MiscInputs {
    std::uint8_t meterSpeedViaScreen = 0;
    std::uint8_t miscButtonLock = 0;
    std::uint8_t dryingMode = 0;
    std::uint8_t unloadMode = 0;
    std::uint8_t dryingCriteriaFlags = 0;
    std::uint8_t mcAutoMinutes = 0;
    std::uint8_t moistureControlType = 0;
};

enum class MiscAction {
    Nothing,
    MoistureSetpoint,                        // the moisture setpoint screen
    LearningQuestionThenMoistureSetpoint,    // ask first; only Yes continues
    LikeTemps,                               // what the TEMPS button does
    EditGrainTempSetpoint,
    EditLowerThenUpperSetpoint,
};

struct MiscPlan {
    bool askMeterSpeed = false;  // the metering-speed question comes first
    MiscAction action = MiscAction::Nothing;
    friend bool operator==(const MiscPlan&, const MiscPlan&) = default;
};

MiscPlan decideMisc(const MiscInputs& in);

// The moisture-control learning period is still running.
bool learningPeriodActive(std::uint8_t mcAutoMinutes, std::uint8_t moistureControlType);

// Which of the batch window's HI HEAT, LO HEAT and DRY buttons are shown.
struct BatchTimerButtons {
    bool hiHeat = false;
    bool loHeat = false;
    bool dry = true;
    friend bool operator==(const BatchTimerButtons&, const BatchTimerButtons&) = default;
};
BatchTimerButtons batchTimerButtons(std::uint8_t dryingMode, std::uint8_t dryingCriteriaFlags);

// The main screen's arrangement.
enum class ViewArrangement { Batch, Graph, Chart };
ViewArrangement viewArrangement(std::uint8_t dryingMode, std::uint8_t viewSelection);

}  // namespace pelarin::shell
