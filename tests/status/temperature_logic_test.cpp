/*
 * Checks the conversion to Celsius and the text made from a temperature's two raw bytes.
 */
#include "status/logic/temperature.h"

#include <gtest/gtest.h>

using namespace pelarin::status;

TEST(Temperature, FahrenheitToCelsiusTruncatesTowardZero)
{
    // Truncation differs from rounding for 0, where -17.8 gives -17, and for 100, where 37.8 gives
    // 37.
    const std::pair<int, int> cases[] {{212, 100}, {32, 0}, {0, -17}, {-40, -40}, {100, 37}, {-459, -272}, {33, 0}, {-10, -23}};
    for (auto [f, c] : cases) EXPECT_EQ(FahrenheitToCelsius(static_cast<std::int16_t>(f)), c) << f;
}

TEST(Temperature, FormatTemperatureInEachStyle)
{
    EXPECT_EQ(FormatTemperature(0x00, 0xC8, true, true, false), "200\u00B0F");
    EXPECT_EQ(FormatTemperature(0x00, 0xC8, true, true, true), "93\u00B0C");
    EXPECT_EQ(FormatTemperature(0x00, 0xC8, false, true, false), "200F");
    EXPECT_EQ(FormatTemperature(0x00, 0xC8, false, false, true), "93");
    EXPECT_EQ(FormatTemperature(0xFF, 0xF6, true, true, false), "-10\u00B0F") << "signed, high byte first";
}
