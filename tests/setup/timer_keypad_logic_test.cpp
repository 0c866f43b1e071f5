/*
 * Drives the timer keypad with short key scripts and compares the value, the digit states and the
 * range check that come out. keypadFor() builds a keypad from a setting's limits and a starting
 * time, and press() turns a script into calls on it. Typing and range checking are kept apart: a
 * typed time may lie outside the limits, and inRange() then says so, judging minutes and seconds
 * together as one total.
 */
#include "setup/logic/timer_keypad.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace pelarin::setup;

namespace {

// Presses keys given as words: m0..m9 and mD on the minutes keypad, s0..s9
// and sD on the seconds keypad, DEF for DEFAULT.
void press(TimerKeypad& k, const std::string& keys)
{
    std::istringstream in(keys);
    for (std::string key; in >> key;) {
        // The exact words are compared before the first letter is looked at. Otherwise mD would
        // reach minutesDigit() as 'D' - '0', which is 20 and no digit.
        if (key == "DEF") k.loadDefault();
        else if (key == "mD") k.minutesDelete();
        else if (key == "sD") k.secondsDelete();
        else if (key[0] == 'm') k.minutesDigit(key[1] - '0');
        else k.secondsDigit(key[1] - '0');
    }
}

// The entry is made from a total in seconds, so a start of {2, 30} goes in as 150.
TimerKeypad keypadFor(Setting s, MinSec start) { return TimerKeypad(timerEntry(limitsOf(s), start.total())); }

}  // namespace

TEST(TimerKeypad, KeySequences)
{
    // A state is not simply the number of digits in the value. After m2 m4 the value is 24, so m9
    // gives 24 * 10 + 9 = 249. After m2 m5 a third digit would give 250 or more; it is dropped,
    // yet the state still moves to 3. A leading zero leaves the state at 0, and DELETE at state 0
    // can still divide a value that was there before: 30 becomes 3.
    struct Case {
        const char* what;
        MinSec start;
        const char* keys;
        MinSec value;
        int minutesState;
        int secondsState;
    } cases[] = {
        {"a third minute digit is taken while the value is at most 24", {0, 0}, "m2 m4 m9", {249, 0}, 3, 0},
        {"25 is above 24: the third digit is dropped", {0, 0}, "m2 m5 m0", {25, 0}, 3, 0},
        {"a fourth minute digit is ignored", {0, 0}, "m1 m2 m3 m4", {123, 0}, 3, 0},
        {"a leading zero is not a digit taken", {0, 0}, "m0 m3", {3, 0}, 1, 0},
        {"7 is above 5: the second seconds digit is dropped", {0, 0}, "s7 s5", {0, 7}, 0, 2},
        {"5 then 9 gives 59", {0, 0}, "s5 s9", {0, 59}, 0, 2},
        {"a third seconds digit is ignored", {0, 0}, "s1 s2 s3", {0, 12}, 0, 2},
        {"the first key replaces only its own keypad's value", {2, 30}, "m5", {5, 30}, 1, 0},
        {"a first DELETE clears instead of dropping a digit", {8, 45}, "mD", {0, 45}, 0, 0},
        {"DELETE drops the last digit and a state", {0, 0}, "m1 m2 m3 mD", {12, 0}, 2, 0},
        {"DELETE down to nothing", {0, 0}, "s4 s2 sD sD sD", {0, 0}, 0, 0},
        {"after the first key the other keypad is not cleared: DELETE divides", {2, 30}, "m5 sD", {5, 3}, 1, 0},
        {"DEFAULT, then digits go on from the default", {0, 0}, "DEF m5", {85, 0}, 2, 0},
        {"DEFAULT then seconds: state 0 types anew", {0, 0}, "DEF s4 s5", {8, 45}, 1, 2},
    };
    for (const auto& c : cases) {
        // Each row needs a new keypad, because the first key after opening behaves differently
        // from later ones.
        TimerKeypad k = keypadFor(Setting::OutOfGrain, c.start);
        press(k, c.keys);
        EXPECT_EQ(k.value(), c.value) << c.what;
        EXPECT_EQ(k.block().minutesState, c.minutesState) << c.what;
        EXPECT_EQ(k.block().secondsState, c.secondsState) << c.what;
    }
}

TEST(TimerKeypad, DefaultSetsTheStatesAsIfTyped)
{
    struct Case {
        Setting setting;
        MinSec value;
        int minutesState;
        int secondsState;
    } cases[] = {
        {Setting::OutOfGrain, {8, 0}, 1, 0},
        {Setting::DryPreset, {60, 0}, 2, 0},
        {Setting::StagedBatchTime, {255, 0}, 3, 0},
        {Setting::FanDelay, {0, 3}, 1, 0},
        {Setting::CoolPreset, {20, 0}, 2, 0},
    };
    for (const auto& c : cases) {
        // The start of 1:15 equals none of the defaults in the table, so a loadDefault() that did
        // nothing would fail on the value.
        TimerKeypad k = keypadFor(c.setting, {1, 15});
        k.loadDefault();
        EXPECT_EQ(k.value(), c.value);
        EXPECT_EQ(k.block().minutesState, c.minutesState);
        EXPECT_EQ(k.block().secondsState, c.secondsState);
        EXPECT_TRUE(k.inRange());
        EXPECT_FALSE(k.block().entryStarted) << "DEFAULT is not a first key";
    }
    // The default of 255 leaves the minutes state at 3, so m9 is treated like a fourth typed digit
    // and ignored.
    TimerKeypad full = keypadFor(Setting::StagedBatchTime, {0, 0});
    press(full, "DEF m9");
    EXPECT_EQ(full.value(), (MinSec {255, 0})) << "three minute digits: no more";
}

// Every timer of the limits table at its edges: the check is on the total in seconds.
TEST(TimerKeypad, EveryTimerAcceptsItsEdgesAndRefusesBeyond)
{
    for (const SettingLimits& l : kLimits) {
        if (l.kind != SettingKind::MinutesSeconds) continue;
        // The time is given as the starting value and no key is pressed, so the digit rules cannot
        // change it before the limits are checked.
        auto check = [&](int seconds) { return TimerKeypad(timerEntry(l, seconds)).inRange(); };
        EXPECT_TRUE(check(l.minimum)) << static_cast<int>(l.id);
        EXPECT_TRUE(check(l.maximum)) << static_cast<int>(l.id);
        EXPECT_TRUE(check(l.defaultValue)) << static_cast<int>(l.id);
        // With a minimum of 0 the value below it would be -1, which is no time to test.
        if (l.minimum > 0) {
            EXPECT_FALSE(check(l.minimum - 1)) << static_cast<int>(l.id);
        }
        EXPECT_FALSE(check(l.maximum + 1)) << static_cast<int>(l.id);
    }
}

TEST(TimerKeypad, TypedValuesAgainstTheTimersLimits)
{
    struct Case {
        Setting setting;
        const char* keys;
        bool accepted;
    } cases[] = {
        {Setting::LoadDelay, "m0 s1 s0", true},  // 0:10, though its range line says 30 seconds
        {Setting::LoadDelay, "m0 s9", false},
        {Setting::LoadDelay, "m1 m0 s0", true},
        {Setting::LoadDelay, "m1 m0 s0 s1", false},
        {Setting::FanDelay, "m0 s2 s5", true},
        {Setting::FanDelay, "m0 s2 s6", false},
        {Setting::FanDelay, "m0 s0", false},
        {Setting::FanDelaySinglePlenum, "m0 s5 s9", true},
        {Setting::FanDelaySinglePlenum, "m0 s0", false},
        {Setting::CoolDown, "m6 m0 s0", true},
        {Setting::CoolDown, "m6 m0 s0 s1", false},
        {Setting::CoolPreset, "m6 m0 s0 s1", false},
        {Setting::DryPreset, "m2 m0 m0 s0", true},
        {Setting::DryPreset, "m2 m0 m0 s0 s1", false},
        {Setting::StagedBatchTime, "m2 m4 m9 s5 s9", true},
    };
    // The scripts type on both keypads, so nothing of the starting 3:33 remains. For "m6 m0 s0 s1"
    // the zero is not counted as a digit, the 1 follows, and 60:01 is 3601 seconds, one over the
    // limit of an hour.
    for (const auto& c : cases) {
        TimerKeypad k = keypadFor(c.setting, {3, 33});
        press(k, c.keys);
        EXPECT_EQ(k.inRange(), c.accepted) << limitsOf(c.setting).label << ": " << c.keys;
    }
}

TEST(TimerKeypad, FanDelayRowFollowsTheDryerType)
{
    // 0xDF has all bits set but 0x20, so this row shows that the other bits of the dryer type have
    // no say in the choice.
    EXPECT_EQ(fanDelaySetting(0x00), Setting::FanDelay);
    EXPECT_EQ(fanDelaySetting(0xDF), Setting::FanDelay);
    EXPECT_EQ(fanDelaySetting(0x20), Setting::FanDelaySinglePlenum);
}

TEST(TimerKeypad, TextsAsTheDialogShowsThem)
{
    EXPECT_EQ(timerValueText({5, 3}), " 005 : 03 ");
    // Here the minutes are padded to two digits, not three as in the value text. With 255 the line
    // would come to 22 characters, so the last space is lost.
    EXPECT_EQ(timerLimitLine("Default", {2, 0}), "  Default = 02 : 00  ");
    EXPECT_EQ(timerLimitLine("Minimum", {0, 10}), "  Minimum = 00 : 10  ");
    EXPECT_EQ(timerLimitLine("Maximum", {255, 0}), "  Maximum = 255 : 00 ") << "cut to 21 characters";
    EXPECT_EQ(timerLimitLine("Maximum", {255, 0}).size(), 21u);
}
