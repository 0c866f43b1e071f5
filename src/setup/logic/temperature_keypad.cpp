#include "setup/logic/temperature_keypad.h"

#include "status/logic/temperature.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::setup {

namespace {

int shownFrom(int fahrenheit, bool metric)
{
    return metric ? status::FahrenheitToCelsius(static_cast<std::int16_t>(fahrenheit)) : fahrenheit;
}

}  // namespace

TemperatureKeypad::TemperatureKeypad(const SettingLimits& limits, int currentF, bool metric)
    : metric_(metric), exactF_(currentF)
{
    b_.value = shownFrom(currentF, metric);
    b_.maximum = limits.maximum;
    b_.minimum = limits.minimum;
    b_.defaultValue = limits.defaultValue;
    b_.target = limits.command;
}

// Digits and DELETE are the first keys: the first of them starts from 0, so
// it replaces the shown value. CLEAR, DEFAULT and ACCEPT are not.
void TemperatureKeypad::firstKey()
{
    edited();
    if (b_.entryStarted) return;
    b_.entryStarted = true;
    b_.value = 0;
}

void TemperatureKeypad::digit(int d)
{
    firstKey();
    int& v = b_.value;
    switch (b_.state) {
    case 0:
        v = d;
        b_.state = 1;
        break;
    case 1:
        v = v * 10 + d;
        b_.state = 2;
        break;
    default:
        if (v < 100) v = v * 10 + d;
        break;
    }
}

void TemperatureKeypad::deleteDigit()
{
    firstKey();
    b_.value /= 10;
    b_.state = b_.state == 1 ? 2 : 1;
}

void TemperatureKeypad::clear()
{
    edited();
    b_.value = 0;
    b_.state = 0;
}

void TemperatureKeypad::loadDefault()
{
    exactF_ = b_.defaultValue;
    b_.value = shownFrom(b_.defaultValue, metric_);
    b_.state = b_.value >= 100 ? 2 : b_.value >= 10 ? 1 : 0;
}

TemperatureResult TemperatureKeypad::accept() const
{
    const int v = b_.value;
    const int checked = exactF_ ? *exactF_ : metric_ ? 9 * v / 5 + 32 : v;
    if (checked > b_.maximum || checked < b_.minimum) return {false, checked};
    if (exactF_ || !metric_) return {true, checked};
    // Raised so that the stored F shows again as the C typed; never past the
    // maximum, which the raise could otherwise cross (121 C would be 251 F).
    int send = checked;
    if (v % 5 == 4) send += 1;
    else if (v % 5 != 0) send += 2;
    return {true, std::min(send, b_.maximum)};
}

std::string temperatureValueText(int shown, bool metric)
{
    char text[32];
    std::snprintf(text, sizeof text, " %03d \u00B0%c ", shown, metric ? 'C' : 'F');
    return text;
}

}  // namespace pelarin::setup
