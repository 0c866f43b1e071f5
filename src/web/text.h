#pragma once
// Escaping and the figures as the pages show them.

#include "web/telemetry_message.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelarin::web {

// For HTML text and attribute values (quoted with "): & < > " ' escaped.
std::string htmlEscape(std::string_view text);

// The panel's conversion: (F - 32) x 5 / 9, truncated toward zero.
int fahrenheitToCelsius(int fahrenheit);

// "187 °F" / "86 °C" from a Fahrenheit reading (whole degrees, truncated
// toward zero as the panel shows them); "—" when there is none.
std::string formatTemperature(std::optional<double> fahrenheit, bool metric);
// The same without the unit, for tables whose headings carry it: "187", "15.2".
std::string temperatureNumber(std::optional<double> fahrenheit, bool metric);
std::string moistureNumber(std::optional<double> percent);
std::string percentNumber(std::optional<double> percent);
// "15.2 %" (one decimal).
std::string formatMoisture(std::optional<double> percent);
// "62 %" (whole percent).
std::string formatPercent(std::optional<double> percent);
// A whole number with thousands separated by thin spaces: "12 480".
std::string formatWhole(std::optional<double> value);

inline constexpr std::string_view kNoValue = "\u2014";

// The status line is drawn in its own colour on black, as on the panel; the
// colours that read poorly there (blue, dark red) get a light ground instead.
bool isDarkColour(std::string_view hashRgb);

}  // namespace pelarin::web
