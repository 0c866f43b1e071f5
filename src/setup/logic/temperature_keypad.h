#pragma once
// The temperature entry: the entry block and its keypad of up to three
// digits. The dryer stores degrees F; with metric units the operator sees and
// types degrees C, and ACCEPT converts back so that the stored F shows again
// as the degrees C typed.

#include "link/command_table.h"
#include "setup/logic/setting_limits.h"

#include <optional>
#include <string>

namespace pelarin::setup {

// The temperature entry block: one, refilled for every setpoint.
struct TemperatureEntryBlock {
    int value = 0;  // being edited, in the units shown
    int maximum = 0;  // degrees F
    int minimum = 0;
    int defaultValue = 0;
    link::CommandId target = link::CommandId::SetGrainTempSetpoint;
    int state = 0;  // 0 to 2
    bool entryStarted = false;
};

struct TemperatureResult {
    bool inRange = false;
    int fahrenheit = 0;  // the value to send when in range
};

class TemperatureKeypad {
public:
    // Editing `currentF` (degrees F) of `limits`, shown in C when `metric`.
    TemperatureKeypad(const SettingLimits& limits, int currentF, bool metric);

    void digit(int digit);
    void deleteDigit();
    void clear();
    void loadDefault();
    // ACCEPT: the range check and the value to send.
    TemperatureResult accept() const;

    int shown() const { return b_.value; }
    bool metric() const { return metric_; }
    const TemperatureEntryBlock& block() const { return b_; }

private:
    void firstKey();
    void edited() { exactF_.reset(); }

    TemperatureEntryBlock b_;
    bool metric_;
    // The degrees F the shown value stands for while the operator has not
    // changed it (the opening value, or the default after DEFAULT): sent as
    // it is, since C to F and back is not exact.
    std::optional<int> exactF_;
};

// The value as the dialog shows it: " %03d °F " or " %03d °C " (UTF-8).
std::string temperatureValueText(int shown, bool metric);

}  // namespace pelarin::setup
