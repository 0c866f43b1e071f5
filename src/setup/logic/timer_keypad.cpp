/*
 * Builds a minutes and seconds value one key at a time. timerEntry splits the limits and the
 * current value into pairs, and TimerKeypad then edits its own copy of that block. Each keypad
 * counts its digits in its own state, but both share entryStarted. Typing does not look at the
 * timer's limits, so inRange() has to be asked before the value is used.
 */
#include "setup/logic/timer_keypad.h"

#include <cstdio>

namespace pelarin::setup {

TimerEntryBlock timerEntry(const SettingLimits& limits, int current)
{
    TimerEntryBlock b;
    b.value = MinSec::fromTotal(current);
    b.maximum = MinSec::fromTotal(limits.maximum);
    b.defaultValue = MinSec::fromTotal(limits.defaultValue);
    b.minimum = MinSec::fromTotal(limits.minimum);
    b.target = limits.command;
    return b;
}

void TimerKeypad::firstKey(int state, int& value)
{
    if (b_.entryStarted || state != 0) return;
    b_.entryStarted = true;
    value = 0;
}

void TimerKeypad::digit(int& v, int& state, int d, int lastState, int lastBelow)
{
    firstKey(state, v);
    if (state == 0) {
        v = d;
        state = d != 0 ? 1 : 0;
    } else if (state < lastState) {
        // Typing 2, 4, 9 on the minutes goes 2, 24, 249 and ends in state 3. Typing 2, 5, 9 stays
        // at 25, since 25 is above 24, yet still ends in state 3, so further digits are ignored.
        v = v * 10 + d;
        ++state;
    } else if (state == lastState) {
        // The last digit is taken only while the value stays in range.
        if (v <= lastBelow) v = v * 10 + d;
        ++state;
    }
}

void TimerKeypad::erase(int& v, int& state)
{
    firstKey(state, v);
    v /= 10;
    if (state > 0) --state;
}

// Minutes: three digits, the third while the value is at most 24 (249 at the most).
void TimerKeypad::minutesDigit(int d) { digit(b_.value.minutes, b_.minutesState, d, 2, 24); }
void TimerKeypad::minutesDelete() { erase(b_.value.minutes, b_.minutesState); }
// Seconds: two digits, the second while the value is at most 5 (59 at the most).
void TimerKeypad::secondsDigit(int d) { digit(b_.value.seconds, b_.secondsState, d, 1, 5); }
void TimerKeypad::secondsDelete() { erase(b_.value.seconds, b_.secondsState); }

void TimerKeypad::loadDefault()
{
    b_.value = b_.defaultValue;
    b_.secondsState = b_.defaultValue.seconds >= 10 ? 1 : 0;
    b_.minutesState = b_.defaultValue.minutes >= 100 ? 3 : b_.defaultValue.minutes >= 10 ? 2 : 1;
}

bool TimerKeypad::inRange() const
{
    // Totals are compared because the parts alone would mislead: 4:50 is within a maximum of 5:00
    // although 50 seconds is more than 0.
    const int total = b_.value.total();
    return total <= b_.maximum.total() && total >= b_.minimum.total();
}

std::string timerValueText(MinSec value)
{
    char text[32];
    std::snprintf(text, sizeof text, " %03d : %02d ", value.minutes, value.seconds);
    return text;
}

std::string timerLimitLine(const char* name, MinSec value)
{
    char text[48];
    std::snprintf(text, sizeof text, "  %s = %02d : %02d  ", name, value.minutes, value.seconds);
    return std::string(text).substr(0, 21);
}

}  // namespace pelarin::setup
