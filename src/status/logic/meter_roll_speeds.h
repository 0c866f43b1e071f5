#pragma once
// The metering-roll speed screen's rules: the working speeds it edits in the
// RequestTable (HIGH, MED and LOW at 160, 161 and 162, the selected step in
// the low six bits of 159), the selection rule, what each button queues, and
// what the screen shows per speed scheme. The screen only draws what
// meterRollView() says and calls these on its buttons.

#include "link/dryer_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelarin::status {

// The unload speed schemes, bits 0 to 2 of UnloadMode.
enum class SpeedScheme : std::uint8_t { None = 0, Temp = 1, ThreeSpeed = 2, Variable = 3, FiveSpeed = 4, TempFiveSpeed = 5 };

// Speed steps as the selection numbers them.
inline constexpr std::uint8_t kStepLow = 0;
inline constexpr std::uint8_t kStepMed = 1;
inline constexpr std::uint8_t kStepHigh = 2;

inline constexpr std::uint8_t kUnloadTracking = 0x20;   // 3 SPEED: HIGH and LOW follow MED by 15 %
inline constexpr std::uint8_t kUnloadOnOff = 0x40;      // TEMP: on/off operation
inline constexpr std::uint8_t kUnloadAutomatic = 0x80;
inline constexpr int kMaxSpeedPercent = 100;

SpeedScheme speedScheme(std::uint8_t unloadMode);

// The selected step of the RequestTable; nullopt for a frame byte that names
// no step (above 2), which then selects nothing and moves nothing.
std::optional<std::uint8_t> selectedStep(const link::DryerState& state);

// The working value of a step in the RequestTable.
std::uint8_t workingSpeed(const link::DryerState& state, std::uint8_t step);

// The selection rule: only in the TEMP scheme without tracking bits. The
// MED step when MoistureControlType bit 1 is set, else HIGH with on/off
// operation, else LOW and HIGH in turn (MED stays MED).
std::uint8_t nextSelection(std::uint8_t unloadMode, std::uint8_t moistureControlType, std::uint8_t selection);

// 3 SPEED with tracking: HIGH 15 % above MED (at most 100), LOW 15 % below.
struct TrackedSpeeds {
    std::uint8_t high;
    std::uint8_t low;
};
TrackedSpeeds trackedSpeeds(std::uint8_t med);

// Opening: the stored speeds become the working ones (MED from
// McSettingsFlags in the schemes whose MED lives there, which also ask the
// dryer to copy it), SetMeterControl is dropped, and in touch-screen mode the
// selection rule is applied.
void openMeterRollScreen(link::DryerState& state);

// INCREASE (+1) and DECREASE (-1): the selected working value, within 0 to
// 100; nothing is queued. False when nothing changed.
bool adjustSelectedSpeed(link::DryerState& state, int delta);

// SELECT: the selection rule, then SetMeterControl with the dryer's bits 6
// and 7 kept.
void selectNextStep(link::DryerState& state);

// Re-applies the selection rule after MoistureControlType changed (the
// refresh sets MeterSwitchChanged); true when it was set.
bool followSwitchChange(link::DryerState& state);

// The mode button asks first only when it would turn tracking on.
bool modeButtonAsks(const link::DryerState& state);
inline constexpr std::string_view kTrackingCaption = " SWITCH TO +/- 15% TRACKING OF CENTER";
inline constexpr std::string_view kTrackingQuestion =
    "Pressing YES will position the HI setpoint 15% above the center, and the LOW setpoint 15% below the "
    "center.\n\nNOTE: THE PRESENT SETTINGS OF THE HI AND LOW SETPOINTS WILL BE LOST!";
// The mode button, with the answer to the question where one was asked
// (true otherwise): queues the new UnloadMode.
void pressModeButton(link::DryerState& state, bool yes);

// ACCEPT / EXIT and CANCEL / EXIT; either also ends SetMeterControl.
void acceptMeterRollScreen(link::DryerState& state);
void cancelMeterRollScreen(link::DryerState& state);

// What the screen shows.
enum class BarColour : std::uint8_t { Selected, Unselected, Locked };

struct SpeedGauge {
    std::string_view caption;
    std::uint8_t step = kStepMed;
    int value = 0;  // percent, as the dryer or the operator gave it
    BarColour bar = BarColour::Unselected;
    bool valueSelected = false;
};

inline constexpr std::array<std::string_view, 8> kAutomaticNote {
    "NOTE:  The dryer has", "entered automatic mode.", "No manual adjustments", "are allowed in this mode.",
    "To make adjustments,", "switch to manual mode", "using the UNLOAD", "selector switch."};

struct MeterRollView {
    std::array<SpeedGauge, 3> gauges {};
    std::size_t gaugeCount = 0;
    bool automaticNote = false;
    bool modeControls = true;  // the mode button, the two radio buttons and their group
    std::string_view modeButton = "HI = 15% ABOVE LO = 15% BELOW";
    std::string_view radio1 = "ONE SPEED";
    std::string_view radio2 = "TWO SPEED";
    bool radio1Checked = false;
    bool radio2Checked = false;
    bool speedAdjust = false;  // INCREASE, DECREASE, SELECT and their group enabled
};

MeterRollView meterRollView(const link::DryerState& state);

// How high a gauge's bar is filled, in pixels: 3 a percent, at most 300.
int barHeight(int percent);
// The value under a gauge: "%3d" of the percentage times ten.
std::array<char, 16> gaugeValueText(int percent);

}  // namespace pelarin::status
