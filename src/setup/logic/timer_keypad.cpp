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

void TimerKeypad::minutesDigit(int d)
{
    int& v = b_.value.minutes;
    int& state = b_.minutesState;
    firstKey(state, v);
    switch (state) {
    case 0:
        v = d;
        state = d != 0 ? 1 : 0;
        break;
    case 1:
        v = v * 10 + d;
        state = 2;
        break;
    case 2:
        if (v <= 24) v = v * 10 + d;
        state = 3;
        break;
    default: break;
    }
}

void TimerKeypad::minutesDelete()
{
    int& v = b_.value.minutes;
    int& state = b_.minutesState;
    firstKey(state, v);
    v /= 10;
    if (state > 0) --state;
}

void TimerKeypad::secondsDigit(int d)
{
    int& v = b_.value.seconds;
    int& state = b_.secondsState;
    firstKey(state, v);
    switch (state) {
    case 0:
        v = d;
        state = d != 0 ? 1 : 0;
        break;
    case 1:
        if (v <= 5) v = v * 10 + d;
        state = 2;
        break;
    default: break;
    }
}

void TimerKeypad::secondsDelete()
{
    int& v = b_.value.seconds;
    int& state = b_.secondsState;
    firstKey(state, v);
    v /= 10;
    if (state > 0) --state;
}

void TimerKeypad::loadDefault()
{
    b_.value = b_.defaultValue;
    b_.secondsState = b_.defaultValue.seconds >= 10 ? 1 : 0;
    b_.minutesState = b_.defaultValue.minutes >= 100 ? 3 : b_.defaultValue.minutes >= 10 ? 2 : 1;
}

bool TimerKeypad::inRange() const
{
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
