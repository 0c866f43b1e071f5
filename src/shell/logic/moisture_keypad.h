#pragma once
// The moisture setpoint screen's keypad and what the screen shows: the
// value typed in tenths of a percent, the range ACCEPT holds it to, and the
// texts of the setpoint field.

#include "link/dryer_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelarin::shell {

// The setpoints the keypad takes, in tenths of a percent.
inline constexpr unsigned kMoistureSetpointMin = 50;   // 5.0 %
inline constexpr unsigned kMoistureSetpointMax = 300;  // 30.0 %
// Three digits: up to 99.9 % can be typed.
inline constexpr unsigned kMoistureEntryMax = 999;

inline constexpr std::string_view kOutOfRangeCaption = " MOISTURE SETPOINT OUT OF RANGE";
inline constexpr std::string_view kWaitingForDryer = "WAITING FOR DRYER...";

// "%d.%01d %%": the setpoint as the dryer reports it.
std::string formatMoistureSetpoint(unsigned tenths);
// "%02d.%01d %%": the value being typed.
std::string formatMoistureEntry(unsigned tenths);
std::string outOfRangeText();

class MoistureKeypad {
public:
    // Loaded with the dryer's setpoint each time the keypad opens.
    explicit MoistureKeypad(std::uint16_t current) : value_(current) {}

    // The first key starts from 0. A digit that would make a fourth is not taken.
    void digit(unsigned d);
    // DELETE: the last digit goes.
    void erase();

    unsigned value() const { return value_; }
    bool started() const { return started_; }
    std::string display() const { return formatMoistureEntry(value_); }

    // ACCEPT closes the keypad only with a value in range, or with nothing
    // typed (the dryer's own setpoint goes back unchanged).
    bool acceptable() const;

private:
    unsigned value_;
    bool started_ = false;
};

// The keypad's value into the RequestTable and SetMoistureSetpoint raised,
// value first.
void queueMoistureSetpoint(link::DryerState& state, unsigned tenths);

// The screen's setpoint field and the line under it: while the write is
// waiting for the dryer, the value sent and kWaitingForDryer; afterwards the
// dryer's value and nothing.
struct MoistureScreenView {
    std::string field;
    std::string_view note;
};
MoistureScreenView moistureScreenView(const link::DryerState& state);

}  // namespace pelarin::shell
