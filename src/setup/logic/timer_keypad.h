#pragma once
// The minutes:seconds entry: the entry parameter block that the screens fill
// before opening the entry dialog, and the two keypads that build the value
// digit by digit. Minutes never exceed 249 and seconds never exceed 59.

#include "link/command_table.h"
#include "setup/logic/setting_limits.h"

#include <string>

namespace pelarin::setup {

struct MinSec {
    int minutes = 0;
    int seconds = 0;

    constexpr int total() const { return minutes * 60 + seconds; }
    static constexpr MinSec fromTotal(int seconds) { return {seconds / 60, seconds % 60}; }
    friend constexpr bool operator==(const MinSec&, const MinSec&) = default;
};

// The entry parameter block: one, refilled for every timer.
struct TimerEntryBlock {
    MinSec value;  // the value being edited
    MinSec maximum;
    MinSec defaultValue;
    MinSec minimum;
    link::CommandId target = link::CommandId::SetLoadDelayPreset;  // writes the timer's pair on ACCEPT
    int secondsState = 0;  // digits taken on each keypad
    int minutesState = 0;
    bool entryStarted = false;
};

// The block for `limits`, editing `current` (seconds).
TimerEntryBlock timerEntry(const SettingLimits& limits, int current);

class TimerKeypad {
public:
    explicit TimerKeypad(TimerEntryBlock block) : b_(block) {}

    void minutesDigit(int digit);
    void minutesDelete();
    void secondsDigit(int digit);
    void secondsDelete();
    // DEFAULT: the default, with states as if it had been typed.
    void loadDefault();
    // ACCEPT's check on the total in seconds.
    bool inRange() const;

    MinSec value() const { return b_.value; }
    const TimerEntryBlock& block() const { return b_; }

private:
    // Digits and DELETE are the dialog's first keys: in state 0 before any key
    // has acted, the keypad's value is first set to 0. ACCEPT and DEFAULT are not.
    void firstKey(int state, int& value);
    // One keypad's digit: a leading zero is not a digit taken; the digit in
    // state `lastState` is the last and is dropped when the value is above
    // `lastBelow`; digits after the last are ignored.
    void digit(int& value, int& state, int d, int lastState, int lastBelow);
    // One keypad's DELETE: drops the last digit and a state.
    void erase(int& value, int& state);

    TimerEntryBlock b_;
};

// " %03d : %02d ": the value as the dialog shows it.
std::string timerValueText(MinSec value);
// "  Default = %02d : %02d  " and the like, cut to 21 characters.
std::string timerLimitLine(const char* name, MinSec value);

}  // namespace pelarin::setup
