// The clock screen: its values, the dates that exist, and what the operator
// is told when the clock cannot be set.

#include "platform/system_clock.h"
#include "setup/logic/clock_rules.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::setup;

namespace {

// 14 October 2024 is a Monday, weekday 1 with Sunday as 0. The 12 seconds are there to be
// recognised again later.
platform::LocalTime at(int hour, int minute = 30) { return {2024, 10, 14, 1, hour, minute, 12}; }

}  // namespace

TEST(Clock, TwelveHourValues)
{
    // Each case is the 24-hour value, the hour shown and whether it is AM. Midnight and noon both
    // show 12, so only the AM flag tells them apart; hour24() has to undo clockValues() for both.
    const std::tuple<int, int, bool> cases[] {{0, 12, true}, {1, 1, true}, {11, 11, true},
                                              {12, 12, false}, {13, 1, false}, {23, 11, false}};
    for (const auto& [h24, h12, am] : cases) {
        const ClockValues v = clockValues(at(h24));
        EXPECT_EQ(v.hour, h12) << h24;
        EXPECT_EQ(v.am, am) << h24;
        EXPECT_EQ(hour24(h12, am), h24);
    }
}

TEST(Clock, DatesThatExist)
{
    // 2000 is a leap year because 400 divides it; 2100 is not, although 4 does. Day 0 is refused
    // as well as days past the end of the month.
    const std::tuple<int, int, int, bool> cases[] {
        {2025, 2, 28, true}, {2025, 2, 29, false}, {2024, 2, 29, true}, {2000, 2, 29, true},
        {2100, 2, 29, false}, {2025, 4, 31, false}, {2025, 12, 31, true}, {2025, 2, 31, false}, {2025, 1, 0, false}};
    for (const auto& [y, m, d, exists] : cases) EXPECT_EQ(dateExists(y, m, d), exists) << y << "-" << m << "-" << d;
    // Weekdays count from Sunday as 0, so Monday is 1 and Saturday 6.
    EXPECT_EQ(dayOfWeek(2024, 10, 14), 1);
    EXPECT_EQ(dayOfWeek(2000, 1, 1), 6);
    EXPECT_EQ(dayOfWeek(2050, 12, 31), 6);
}

TEST(Clock, UnchangedIsNotSet)
{
    ClockRules rules;
    rules.open(at(0));
    EXPECT_FALSE(rules.changed());
    EXPECT_EQ(rules.text(ClockRules::Hour), " 12");
    EXPECT_EQ(rules.amPmText(), "AM");
    // The screen shows 12 for hour 0, and the way back has to give 0, not 12.
    EXPECT_EQ(rules.localTime().hour, 0) << "accepting 12 AM sets 00:30";
    rules.up(ClockRules::Minute);
    rules.down(ClockRules::Minute);
    EXPECT_FALSE(rules.changed()) << "stepped away and back";
    // Switching to PM leaves the 12 on the screen but moves the time from 00:30 to 12:30, which
    // counts as a change.
    rules.setAm(false);
    EXPECT_TRUE(rules.changed());
    EXPECT_EQ(rules.localTime().hour, 12);
    EXPECT_EQ(rules.localTime().second, 12) << "the seconds of the opening";
}

TEST(Clock, ThirtyFirstOfFebruaryIsRefused)
{
    ClockRules rules;
    rules.open({2025, 1, 31, 5, 8, 0, 0});
    // Stepping the month keeps the day at 31 even though February is shorter. The values may hold
    // an impossible date while the operator is editing; refusal() is what reports it.
    rules.up(ClockRules::Month);
    ASSERT_TRUE(rules.refusal());
    EXPECT_EQ(*rules.refusal(), "FEBRUARY 2025 has 28 days: there is no FEBRUARY 31.  Please correct the DATE.");
    // Three steps bring the day from 31 to 28, the last day of February 2025, and the refusal goes
    // away.
    rules.down(ClockRules::Day);
    rules.down(ClockRules::Day);
    rules.down(ClockRules::Day);
    EXPECT_FALSE(rules.refusal());
    EXPECT_EQ(rules.values().dayOfWeek, 5) << "28 February 2025 is a Friday: DAY follows the date";
}

TEST(Clock, ADayOfTheWeekThatIsNotTheDatesIsRefused)
{
    ClockRules rules;
    rules.open(at(9));
    // Steps the weekday alone, from Monday to Tuesday, while the date stays the same. The refusal
    // names the weekday that belongs to the date.
    rules.up(ClockRules::Weekday);
    ASSERT_TRUE(rules.refusal());
    EXPECT_EQ(*rules.refusal(), "OCTOBER 14, 2024 is a MONDAY.  Please set the DAY to MONDAY.");
}

TEST(Clock, YearAndHourWrap)
{
    ClockRules rules;
    rules.open({2000, 3, 1, 3, 13, 0, 0});
    // The years run from 2000 to 2050, and a step below the first goes to the last.
    rules.down(ClockRules::Year);
    EXPECT_EQ(rules.values().year, 2050);
    // Hour 13 shows as 1 PM, so one step up shows 2 and has to come back as 14, with the PM kept.
    rules.up(ClockRules::Hour);
    EXPECT_EQ(rules.text(ClockRules::Hour), " 2");
    EXPECT_EQ(rules.localTime().hour, 14);
}

TEST(Clock, WhatTheOperatorIsTold)
{
    using platform::ClockStatus;
    using platform::HardwareClockStatus;
    EXPECT_EQ(clockReport({ClockStatus::Set, HardwareClockStatus::Set}).text, "");
    EXPECT_TRUE(clockReport({ClockStatus::Set, HardwareClockStatus::Set}).closeDialog);
    // A machine without a hardware clock is no failure, so the operator is told nothing.
    EXPECT_TRUE(clockReport({ClockStatus::Set, HardwareClockStatus::Absent}).text.empty());
    // The system clock was set here, so the dialog closes, but the operator still reads that the
    // hardware clock was not.
    const ClockReport rtc = clockReport({ClockStatus::Set, HardwareClockStatus::NotPermitted});
    EXPECT_TRUE(rtc.closeDialog);
    EXPECT_NE(rtc.text.find("not permitted to set the hardware clock"), std::string::npos);
    const ClockReport denied = clockReport({ClockStatus::NotPermitted, HardwareClockStatus::NotTried, EPERM});
    EXPECT_FALSE(denied.closeDialog) << "a clock that was not set never closes as if it were";
    EXPECT_EQ(denied.text, "The clock was NOT set: this program is not permitted to set the system clock.");
    EXPECT_FALSE(clockReport({ClockStatus::NoSuchTime}).closeDialog);
    EXPECT_FALSE(clockReport({ClockStatus::Failed, HardwareClockStatus::NotTried, EINVAL}).closeDialog);
}

TEST(Clock, LocalTimesThatDoNotExistHaveNoInstant)
{
    EXPECT_TRUE(platform::fromLocalTime({2024, 2, 29, 4, 12, 0, 0}));
    // The C library's mktime() would turn this date into 1 March, and the hour 24 below into
    // midnight of the next day. Such fields have to give an empty result instead of a shifted
    // time.
    EXPECT_FALSE(platform::fromLocalTime({2025, 2, 29, 6, 12, 0, 0}));
    EXPECT_FALSE(platform::fromLocalTime({2025, 4, 31, 4, 12, 0, 0}));
    EXPECT_FALSE(platform::fromLocalTime({2025, 1, 1, 3, 24, 0, 0}));
}
