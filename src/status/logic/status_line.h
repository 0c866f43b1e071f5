#pragma once
// The status line: the one message that says what the dryer is doing, chosen
// anew at every paint from the StatusShadow, first matching rule wins.

#include "link/dryer_state.h"
#include "status/logic/scene.h"

#include <cstdint>
#include <string>

namespace pelarin::status {

// The StatusShadow values the status line reads.
struct StatusLineInputs {
    std::uint8_t airSwitchStatus = 0;
    std::uint16_t centerAdjustSeconds = 0;  // the centering counter
    std::uint8_t dryerModeFlags = 0;
    std::uint8_t centerAdjustMode = 0;
    std::uint8_t unloadMode = 0;
    std::uint8_t mcAutoMinutes = 0;
    std::uint8_t moistureControlType = 0;
    std::uint8_t loadUnloadFlags = 0;
    std::uint8_t loadUnloadFlags2 = 0;
    int loadTimerSeconds = 0;         // LoadTimerMin × 60 + LoadTimerSec
    int outOfGrainPresetSeconds = 0;  // OutOfGrainPresetMin × 60 + OutOfGrainPresetSec
    std::uint8_t loadStatusFlags = 0;
    std::uint8_t unloadDelayMin = 0;
    std::uint8_t unloadDelaySec = 0;
    std::uint8_t unloadStatusFlags = 0;
    std::uint8_t grainTempSelect = 0;
    std::int16_t grainTempA = 0;  // whole degrees F, signed
    std::int16_t grainTempB = 0;
    std::int16_t grainTempC = 0;
    std::int16_t grainTempSetpoint = 0;
    std::int16_t upperSetpoint = 0;
    std::int16_t lowerSetpoint = 0;
    std::uint8_t dryingCriteriaFlags = 0;
    std::uint8_t burnerFlags1 = 0;
    std::uint8_t dryingMode = 0;
    std::uint8_t dryerRunState = 0;
    bool metric = false;  // MetricUnits
};

// From one snapshot of the StatusShadow, so every value comes from one frame.
StatusLineInputs readStatusLineInputs(const link::DryerState& state);
StatusLineInputs readStatusLineInputs(const link::ShadowSnapshot& snapshot, bool metric);

// The status line's colours (COLORREF).
inline constexpr std::uint32_t kStatusGreen = rgb(0, 255, 0);
inline constexpr std::uint32_t kStatusRed = rgb(255, 0, 0);
inline constexpr std::uint32_t kStatusBlue = rgb(0, 0, 255);
inline constexpr std::uint32_t kStatusYellow = rgb(255, 255, 0);
inline constexpr std::uint32_t kStatusLime = rgb(100, 255, 0);
inline constexpr std::uint32_t kStatusDarkRed = rgb(200, 0, 0);

inline constexpr Font kStatusFont {34, 900};
inline constexpr Font kLearningFont {30, 900};

// Where every message is drawn, in the strip's client pixels.
inline constexpr Rect kStatusTextBox {5, 0, 390, 45};

// Which rule of the table chose the message.
enum class StatusRule {
    AirSwitchDisabled = 1,
    CenterAdjust,
    LearningPeriod,
    TempHold,
    Loading,
    Unloading,
    Started,  // DRYER STARTED or UNLOAD HOLD
    Stopped,  // DRYER STOPPED or DRYER COOLING DOWN
};

struct StatusLineMessage {
    StatusRule rule = StatusRule::Stopped;
    std::string text;  // UTF-8
    std::uint32_t colour = kStatusRed;
    Font font = kStatusFont;
    bool blinks = false;
    friend bool operator==(const StatusLineMessage&, const StatusLineMessage&) = default;
};

StatusLineMessage chooseStatusLine(const StatusLineInputs& in);

// Seconds left in the automatic-centering cycle: none once the counter has
// reached the cycle's end.
int centeringSecondsLeft(std::uint16_t centeringCounter);

// The hold difference of the TEMP HOLD message in the shown units: setpoint
// minus grain temperature, never below 0; in degrees C as a difference.
int holdDifference(const StatusLineInputs& in);

// The fill timer's share left and its colour.
std::uint32_t fillColour(int loadTimerSeconds, int presetSeconds);

// The message as the strip shows it in this blink phase: nothing while a
// blinking message is in its dark phase.
Scene statusLineScene(const StatusLineMessage& message, bool blinkOn);

}  // namespace pelarin::status
