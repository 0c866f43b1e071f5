/*
 * Checks the temperature entry of the setup screens without any window: keys go in, and the shown
 * value, the key state and the accepted result come out. Entries are typed as words through
 * press(), and accept() then gives a Fahrenheit value and whether it is in range, whatever unit
 * was typed. The tests cover the key sequences, the limits of each setpoint and the Celsius
 * conversion. A value that was opened or loaded but not typed must come back exactly, while a
 * typed one is converted.
 */
#include "setup/logic/temperature_keypad.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace pelarin::setup;

namespace {

// Keys as words: digits, D (DELETE), C (CLEAR), DEF (DEFAULT).
void press(TemperatureKeypad& k, const std::string& keys)
{
    std::istringstream in(keys);
    // Words are compared whole, so DEF is not taken for D. Any other word counts as a digit key by
    // its first character.
    for (std::string key; in >> key;) {
        if (key == "DEF") k.loadDefault();
        else if (key == "D") k.deleteDigit();
        else if (key == "C") k.clear();
        else k.digit(key[0] - '0');
    }
}

// Opens a keypad on currentF, which is in Fahrenheit even when metric is set, types the keys and
// accepts.
TemperatureResult typed(Setting s, const std::string& keys, bool metric = false, int currentF = 180)
{
    TemperatureKeypad k(limitsOf(s), currentF, metric);
    press(k, keys);
    return k.accept();
}

// "250" as the keys "2 5 0".
std::string keysOf(int value)
{
    std::string keys;
    // Only for values from 0 up: a minus sign would be passed on as a digit key.
    for (char c : std::to_string(value)) keys += std::string(keys.empty() ? "" : " ") + c;
    return keys;
}

}  // namespace

TEST(TemperatureKeypad, KeySequences)
{
    struct Case {
        const char* what;
        const char* keys;
        int shown;
        int state;
    } cases[] = {
        {"the first digit replaces the shown value", "7", 7, 1},
        {"three digits", "1 2 3", 123, 2},
        {"a fourth digit is ignored from 100 on", "1 2 3 4", 123, 2},
        {"below 100 digits keep coming, up to 999", "9 9 9", 999, 2},
        {"a first DELETE clears", "D", 0, 1},
        {"DELETE in state 1 goes to state 2", "5 D", 0, 2},
        {"and from there a digit is appended", "5 D 7", 7, 2},
        {"DELETE in state 2 goes back to state 1", "1 2 D", 1, 1},
        {"CLEAR starts over", "1 2 C 4", 4, 1},
        {"DEFAULT loads 180 in state 2", "DEF", 180, 2},
        {"DEFAULT is not a first key: the next digit still replaces", "DEF 5 6", 56, 2},
    };
    for (const auto& c : cases) {
        // A new keypad for each row, opened on 165 so that the 180 of DEFAULT cannot be mistaken
        // for the opening value.
        TemperatureKeypad k(limitsOf(Setting::PlenumSetpoint1), 165, false);
        press(k, c.keys);
        EXPECT_EQ(k.shown(), c.shown) << c.what;
        EXPECT_EQ(k.block().state, c.state) << c.what;
    }
}

// Every setpoint of the limits table at its edges, typed and untouched.
TEST(TemperatureKeypad, EverySetpointAcceptsItsEdgesAndRefusesBeyond)
{
    for (const SettingLimits& l : kLimits) {
        // The table also holds limits of other kinds, which this keypad does not enter.
        if (l.kind != SettingKind::DegreesF) continue;
        auto typedF = [&](int f) { return typed(l.id, keysOf(f)); };
        EXPECT_EQ(typedF(l.minimum).inRange, true) << l.label;
        EXPECT_EQ(typedF(l.maximum).fahrenheit, l.maximum) << l.label;
        EXPECT_TRUE(typedF(l.maximum).inRange) << l.label;
        EXPECT_FALSE(typedF(l.maximum + 1).inRange) << l.label;
        // One below the minimum and one above the maximum must fail, so both limits themselves are
        // allowed.
        EXPECT_FALSE(typedF(l.minimum - 1).inRange) << l.label;
        // Opened on a value and accepted unchanged: the same value, checked as it is.
        EXPECT_EQ(TemperatureKeypad(l, l.maximum, true).accept().fahrenheit, l.maximum) << l.label;
        // An untouched value is still checked against the limits: it is refused, not moved to the
        // nearest one.
        EXPECT_FALSE(TemperatureKeypad(l, l.maximum + 1, true).accept().inRange) << l.label;
        EXPECT_FALSE(TemperatureKeypad(l, l.minimum - 1, false).accept().inRange) << l.label;
    }
}

TEST(TemperatureKeypad, PlenumGrainAndSafetyRanges)
{
    EXPECT_TRUE(typed(Setting::PlenumSetpoint1, "2 5 0").inRange);
    EXPECT_FALSE(typed(Setting::PlenumSetpoint1, "2 5 1").inRange);
    EXPECT_FALSE(typed(Setting::PlenumSetpoint1, "4 9").inRange);
    EXPECT_TRUE(typed(Setting::GrainTemp, "1 6 0").inRange) << "the panel caption's 150 F is not the limit";
    EXPECT_FALSE(typed(Setting::GrainTemp, "1 6 1").inRange);
    EXPECT_TRUE(typed(Setting::GrainTempMode3, "1 8 0").inRange);
    EXPECT_FALSE(typed(Setting::MaxGrainTemp, "9 9").inRange);
    EXPECT_TRUE(typed(Setting::MaxGrainTemp, "2 0 0").inRange);
    EXPECT_FALSE(typed(Setting::MiscUpperSetpoint, "1 6 1").inRange);
}

// Typed Celsius is converted with the fraction dropped and checked against the limits; only then
// is it raised, so that converting back shows the typed number. 82 C is 179.6, checked as 179, but
// 179 F would show as 81 C, so 181 is stored. 50 C is exactly 122 F and needs no raise. The raise
// never passes the maximum: 121 C gives 249 and stops at 250. Refused entries keep the plain
// conversion, as 48 for 9 C.
TEST(TemperatureKeypad, MetricEntriesAreStoredSoThatTheyShowAgainAsTyped)
{
    struct Case {
        const char* what;
        Setting setting;
        const char* keys;
        bool inRange;
        int fahrenheit;
    } cases[] = {
        {"82 C passes as 179 F and is stored as 181 F", Setting::PlenumSetpoint1, "8 2", true, 181},
        {"50 C is 122 F", Setting::PlenumSetpoint1, "5 0", true, 122},
        {"54 C is 130 F", Setting::PlenumSetpoint1, "5 4", true, 130},
        {"48 C typed is 120 F", Setting::PlenumSetpoint1, "4 8", true, 120},
        {"10 C is the lowest plenum setpoint", Setting::PlenumSetpoint1, "1 0", true, 50},
        {"9 C is below 50 F", Setting::PlenumSetpoint1, "9", false, 48},
        {"121 C passes as 249 F; the raise stops at the 250 F maximum", Setting::PlenumSetpoint1, "1 2 1", true, 250},
        {"122 C is over the maximum", Setting::PlenumSetpoint1, "1 2 2", false, 251},
        {"71 C on the grain setpoint: 159 F, raised no further than 160", Setting::GrainTemp, "7 1", true, 160},
        {"93 C of MAX GRAIN TEMP: 199 F, raised no further than 200", Setting::MaxGrainTemp, "9 3", true, 200},
        {"82 C on the upper setpoint: 179 F, raised no further than 180", Setting::GrainHiTemp, "8 2", true, 180},
    };
    for (const auto& c : cases) {
        const TemperatureResult r = typed(c.setting, c.keys, true);
        EXPECT_EQ(r.inRange, c.inRange) << c.what;
        EXPECT_EQ(r.fahrenheit, c.fahrenheit) << c.what;
    }
}

TEST(TemperatureKeypad, MetricOpensInCelsiusAndAnUntouchedValueGoesBackExactly)
{
    TemperatureKeypad stored120(limitsOf(Setting::PlenumSetpoint1), 120, true);
    // 120 F is 48.9 C, and the fraction is dropped.
    EXPECT_EQ(stored120.shown(), 48);
    EXPECT_EQ(stored120.accept().fahrenheit, 120);

    // 123 F shows as 50 C, which typed would be 122 F: unchanged, it stays 123.
    TemperatureKeypad stored123(limitsOf(Setting::PlenumSetpoint1), 123, true);
    EXPECT_EQ(stored123.shown(), 50);
    EXPECT_EQ(stored123.accept().fahrenheit, 123);
    // The same keypad takes keys after accept(). The first digit replaces the shown 50, so the
    // same number is now a typed entry.
    press(stored123, "5 0");
    EXPECT_EQ(stored123.accept().fahrenheit, 122) << "typed, it is converted";
}

TEST(TemperatureKeypad, MetricDefaultSendsTheExactDefault)
{
    TemperatureKeypad k(limitsOf(Setting::PlenumSetpoint3), 200, true);
    k.loadDefault();
    // 180 F is 82.2 C and shows as 82. The exact 180 has to be remembered beside it, as it cannot
    // be recovered from the shown value.
    EXPECT_EQ(k.shown(), 82);
    EXPECT_EQ(k.block().state, 1);
    EXPECT_EQ(k.accept().fahrenheit, 180) << "not 181, which 82 C typed would give";

    TemperatureKeypad grain(limitsOf(Setting::GrainTemp), 120, true);
    grain.loadDefault();
    EXPECT_EQ(grain.accept().fahrenheit, 105);
    // The digit replaces the loaded default instead of extending it, and 4 C is only 39 F.
    grain.digit(4);  // edited after DEFAULT: the typed value counts
    EXPECT_EQ(grain.shown(), 4);
    EXPECT_FALSE(grain.accept().inRange);

    TemperatureKeypad cleared(limitsOf(Setting::PlenumSetpoint1), 180, false);
    cleared.clear();
    // The opening 180 would be in range, so a refusal shows that the cleared 0 was checked.
    EXPECT_FALSE(cleared.accept().inRange) << "CLEAR is an edit: 0 is checked, not the opening value";
}

TEST(TemperatureKeypad, ValueText)
{
    // Padded with zeros to three digits, with a blank at each end; the flag picks only the unit
    // letter and does not convert the number.
    EXPECT_EQ(temperatureValueText(82, true), " 082 \u00B0C ");
    EXPECT_EQ(temperatureValueText(7, false), " 007 \u00B0F ");
}
