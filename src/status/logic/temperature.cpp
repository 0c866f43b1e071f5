/*
 * Converts whole degrees F to C and writes temperatures as text; the two-byte overload joins its
 * bytes and hands over to the other.
 */
#include "status/logic/temperature.h"

namespace pelarin::status {

std::int16_t FahrenheitToCelsius(std::int16_t fahrenheit)
{
    // Integer division truncates toward zero, as the dryer's figures expect.
    return static_cast<std::int16_t>((fahrenheit - 32) * 5 / 9);
}

std::string FormatTemperature(std::int16_t fahrenheit, bool degreeSign, bool unit, bool metric)
{
    const int value = metric ? FahrenheitToCelsius(fahrenheit) : fahrenheit;
    std::string text = std::to_string(value);
    // Without the unit the degree sign is left out too, whatever degreeSign says: 212 in metric
    // gives just "100".
    if (!unit) return text;
    if (degreeSign) text += "\u00B0";
    text += metric ? 'C' : 'F';
    return text;
}

std::string FormatTemperature(std::uint8_t high, std::uint8_t low, bool degreeSign, bool unit, bool metric)
{
    return FormatTemperature(static_cast<std::int16_t>(high << 8 | low), degreeSign, unit, metric);
}

}  // namespace pelarin::status
