/*
 * Turns readings into the strings the pages show and escapes text for HTML. Each figure function
 * returns kNoValue when there is no reading, and the format functions test for that first so that
 * no unit follows the dash. Nothing here keeps state.
 */
#include "web/text.h"

#include <cmath>
#include <cstdio>

namespace pelarin::web {

std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

int fahrenheitToCelsius(int fahrenheit) { return (fahrenheit - 32) * 5 / 9; }

std::string temperatureNumber(std::optional<double> fahrenheit, bool metric)
{
    if (!fahrenheit) return std::string(kNoValue);
    // Truncated before the conversion, so Celsius follows the whole Fahrenheit figure: 33.9
    // becomes 33 and then 5 / 9 = 0, though 33.9 °F itself is just above 1 °C.
    const int whole = static_cast<int>(std::trunc(*fahrenheit));
    return std::to_string(metric ? fahrenheitToCelsius(whole) : whole);
}

// Rounds to one decimal, unlike the whole figures, which truncate: 15.26 gives 15.3.
std::string moistureNumber(std::optional<double> percent)
{
    if (!percent) return std::string(kNoValue);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1f", *percent);
    return buffer;
}

std::string percentNumber(std::optional<double> percent)
{
    if (!percent) return std::string(kNoValue);
    return std::to_string(static_cast<long long>(std::trunc(*percent)));
}

std::string formatTemperature(std::optional<double> fahrenheit, bool metric)
{
    if (!fahrenheit) return std::string(kNoValue);
    return temperatureNumber(fahrenheit, metric) + (metric ? " \u00b0C" : " \u00b0F");
}

std::string formatMoisture(std::optional<double> percent)
{
    if (!percent) return std::string(kNoValue);
    return moistureNumber(percent) + " %";
}

std::string formatPercent(std::optional<double> percent)
{
    if (!percent) return std::string(kNoValue);
    return percentNumber(percent) + " %";
}

std::string formatWhole(std::optional<double> value)
{
    if (!value) return std::string(kNoValue);
    const long long v = static_cast<long long>(std::trunc(*value));
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Separates where a multiple of three digits remains. In 12480 that is at i = 2, with
        // three left; i > 0 keeps a separator from leading 480.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u2009";
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

bool isDarkColour(std::string_view hashRgb)
{
    if (hashRgb.size() != 7 || hashRgb[0] != '#') return false;
    auto hex = [](char h) {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return 0;
    };
    auto channel = [&](std::size_t at) {
        const double c = (hex(hashRgb[at]) * 16 + hex(hashRgb[at + 1])) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Relative luminance from linearised channels. Contrast on black is (luminance + 0.05) / 0.05,
    // so 0.175 gives 4.5. "#0000ff" has 0.0722 and counts as dark, "#ff0000" has 0.2126 and does
    // not.
    const double luminance = 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
    // Below this, the colour on black has less than 4.5:1 contrast.
    return luminance < 0.175;
}

}  // namespace pelarin::web
