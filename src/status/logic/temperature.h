#pragma once
// The two temperature helpers every screen uses. The dryer always stores and
// receives degrees F; with MetricUnits set the panel shows degrees C.

#include <cstdint>
#include <string>

namespace pelarin::status {

// (value − 32) × 5 / 9, truncated toward zero.
std::int16_t FahrenheitToCelsius(std::int16_t fahrenheit);

// The signed 16-bit value of the two bytes (high byte first), in C when
// `metric`, as "%d", "%d°F"/"%d°C" (`degreeSign`) or "%dF"/"%dC". Text is UTF-8.
std::string FormatTemperature(std::uint8_t high, std::uint8_t low, bool degreeSign, bool unit, bool metric);

// The same for a value at hand.
std::string FormatTemperature(std::int16_t fahrenheit, bool degreeSign, bool unit, bool metric);

}  // namespace pelarin::status
