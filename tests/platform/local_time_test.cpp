/*
 * Checks the picture strings that turn a LocalTime into text, and the conversion from the system
 * clock.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>

using namespace pelarin::platform;

TEST(LocalTime, FormatsThePanelPictures)
{
    // The fields are year, month, day, weekday with Sunday as 0, hour, minute and second.
    const LocalTime afternoon {2026, 12, 6, 0, 15, 7, 9};  // Sunday
    const LocalTime morning {2025, 3, 21, 5, 0, 45, 30};   // Friday
    // Quoted text is copied as it stands, and a doubled quote inside it gives one. Hour 0 shows as
    // 12 with h but as 00 with HH.
    struct Case {
        LocalTime t;
        const char* picture;
        const char* expected;
    } cases[] = {
        {afternoon, "MMM dd',' yyy", "Dec 06, 2026"},
        {afternoon, "h':'mm tt", "3:07 PM"},
        {morning, "h':'mm tt", "12:45 AM"},
        {afternoon, "h':'mm':'ss tt", "3:07:09 PM"},
        {afternoon, "dddd  MMM dd',' yyy", "Sunday  Dec 06, 2026"},
        {morning, "yy'_'MM'_'dd'_'", "25_03_21_"},
        {morning, "HH'_'mm'_'ss", "00_45_30"},
        {afternoon, "'it''s' HH", "it's 15"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPicture(c.t, c.picture), c.expected) << c.picture;
}

TEST(LocalTime, ConvertsSystemTimeInTheLocalZone)
{
    const auto now = std::chrono::system_clock::now();
    const LocalTime t = toLocalTime(now);
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    // 60 is let through because a leap second can give it.
    EXPECT_LE(t.second, 60);
}
