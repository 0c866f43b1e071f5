/*
 * Checks the path from the dryer's shadow bytes to the status message and its drawing.
 * readStatusLineInputs turns the shadow and the panel settings into plain inputs, chooseStatusLine
 * picks one message from them by priority, and statusLineScene turns that message into drawable
 * items for a given blink phase. Most tests skip the shadow and edit the inputs directly, starting
 * from a dryer that is started or stopped. The expected texts depend on the presets of that
 * starting state, so changing a preset changes many cases.
 */
#include "link/field_table.h"
#include "status/logic/status_line.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pelarin::status;
using pelarin::link::FieldId;

namespace {

// A started dryer that is neither loading nor unloading.
StatusLineInputs started()
{
    StatusLineInputs in;
    // Bit 0x40 is what makes the dryer count as started; stopped() differs only by clearing it.
    in.dryerModeFlags = 0x40;
    // Bits 0x80 and 0x20 must both be set for the dryer not to be loading. The loading cases below
    // clear one or both, so inputs left at zero here would read as loading.
    in.loadUnloadFlags = 0xA0;
    // The loading cases count down from this 4:00, and their colours are shares of it.
    in.outOfGrainPresetSeconds = 240;
    in.grainTempSetpoint = 110;
    return in;
}

StatusLineInputs stopped()
{
    StatusLineInputs in = started();
    in.dryerModeFlags = 0;
    return in;
}

// One row of the rule table: `base` makes the inputs, `change` edits them, and the remaining
// fields are the message expected from the result. Rows that meet the conditions of two rules at
// once pin down which rule comes first.
struct Case {
    const char* name;
    std::function<void(StatusLineInputs&)> change;
    StatusLineInputs (*base)();
    StatusRule rule;
    std::string text;
    std::uint32_t colour;
    bool blinks;
};

}  // namespace

TEST(StatusLine, FirstMatchingRuleChoosesTextColourAndBlinking)
{
    const Case cases[] {
        {"all clear", [](auto&) {}, stopped, StatusRule::Stopped, "DRYER STOPPED", kStatusRed, false},
        {"cooling down", [](auto& in) { in.dryerRunState = 0x01; }, stopped, StatusRule::Stopped, "DRYER COOLING DOWN",
         kStatusBlue, false},
        {"run state 3 is not cooling", [](auto& in) { in.dryerRunState = 0x03; }, stopped, StatusRule::Stopped,
         "DRYER STOPPED", kStatusRed, false},
        {"upper bits ignored", [](auto& in) { in.dryerRunState = 0x05; }, stopped, StatusRule::Stopped,
         "DRYER COOLING DOWN", kStatusBlue, false},
        {"started", [](auto&) {}, started, StatusRule::Started, "DRYER STARTED", kStatusGreen, false},
        {"unload hold in batch",
         [](auto& in) {
             in.dryingCriteriaFlags = 0x01;
             // The hold needs both the criteria bit and drying mode 1; the next row sets the bit
             // alone and gets the ordinary text. The rule stays Started, only text and colour
             // change.
             in.dryingMode = 1;
         },
         started, StatusRule::Started, "UNLOAD HOLD", kStatusRed, false},
        {"unload hold only in batch", [](auto& in) { in.dryingCriteriaFlags = 0x01; }, started, StatusRule::Started,
         "DRYER STARTED", kStatusGreen, false},
        {"air switch hides even a stopped dryer", [](auto& in) { in.airSwitchStatus = 0x20; }, stopped,
         StatusRule::AirSwitchDisabled, "** AIRSWITCH DISABLED **", kStatusRed, true},
        {"air switch over centering",
         [](auto& in) {
             // The four fields together also satisfy the centering rule, so this row fails if the
             // two rules swap places.
             in.airSwitchStatus = 0x20;
             in.centerAdjustMode = 0x80;
             in.unloadMode = 4;
             in.centerAdjustSeconds = 3500;
         },
         started, StatusRule::AirSwitchDisabled, "** AIRSWITCH DISABLED **", kStatusRed, true},
        {"180 s left is not yet centering",
         [](auto& in) {
             in.centerAdjustMode = 0x80;
             in.unloadMode = 4;
             // Time left is 3600 minus the counter: 3600 - 3420 = 180, and the message needs less
             // than 180.
             in.centerAdjustSeconds = 3420;
         },
         started, StatusRule::Started, "DRYER STARTED", kStatusGreen, false},
        {"179 s left",
         [](auto& in) {
             in.centerAdjustMode = 0x80;
             // Only the low bits select the scheme: 0x85 counts as 5, which is accepted like 4.
             in.unloadMode = 0x85;
             // 3600 - 3421 = 179 seconds, shown as 02:59.
             in.centerAdjustSeconds = 3421;
         },
         started, StatusRule::CenterAdjust, "CENTER ADJ... [02:59]", kStatusRed, true},
        {"a counter past the cycle is no time left",
         [](auto& in) {
             in.centerAdjustMode = 0x80;
             in.unloadMode = 4;
             // 3600 - 4000 would be negative; it is held at 0 and the message still appears.
             in.centerAdjustSeconds = 4000;
         },
         started, StatusRule::CenterAdjust, "CENTER ADJ... [00:00]", kStatusRed, true},
        {"centering only in the five-speed schemes",
         [](auto& in) {
             in.centerAdjustMode = 0x80;
             in.unloadMode = 3;
             in.centerAdjustSeconds = 3500;
         },
         started, StatusRule::Started, "DRYER STARTED", kStatusGreen, false},
        {"centering only while started",
         [](auto& in) {
             in.centerAdjustMode = 0x80;
             in.unloadMode = 4;
             // These inputs would show 100 seconds left on a started dryer; the stopped base lacks
             // bit 0x40, so the rule is passed over.
             in.centerAdjustSeconds = 3500;
         },
         stopped, StatusRule::Stopped, "DRYER STOPPED", kStatusRed, false},
        {"learning, 6 minutes",
         [](auto& in) {
             // Six minutes is the lowest value tested that stays lime and steady; at five the
             // message turns dark red and blinks.
             in.mcAutoMinutes = 6;
             in.moistureControlType = 0x04;
             // 0xA8 keeps both not-loading bits set and adds 0x08 for the learning period.
             in.loadUnloadFlags = 0xA8;
             in.unloadMode = 0x83;
         },
         started, StatusRule::LearningPeriod, "M/C AUTO MODE: 6 Minutes", kStatusLime, false},
        {"learning, 5 minutes",
         [](auto& in) {
             in.mcAutoMinutes = 5;
             in.moistureControlType = 0x04;
             in.loadUnloadFlags = 0xA8;
             // Scheme 3 matches with or without the upper bit, and the stopped base shows that
             // learning does not need a started dryer.
             in.unloadMode = 3;
         },
         stopped, StatusRule::LearningPeriod, "M/C AUTO MODE: 5 Minutes", kStatusDarkRed, true},
        {"learning only in the variable scheme",
         [](auto& in) {
             in.mcAutoMinutes = 5;
             in.moistureControlType = 0x04;
             in.loadUnloadFlags = 0xA8;
             in.unloadMode = 4;
         },
         started, StatusRule::Started, "DRYER STARTED", kStatusGreen, false},
        {"temperature hold",
         [](auto& in) {
             // The hold is bit 0x08 of the same byte whose bit 0x80 means centering. The distance
             // is 110 - 98 = 12.
             in.centerAdjustMode = 0x08;
             in.grainTempA = 98;
         },
         started, StatusRule::TempHold, "TEMP HOLD... [- 12 \u00B0F]", kStatusGreen, false},
        {"hold over loading",
         [](auto& in) {
             in.centerAdjustMode = 0x08;
             in.grainTempA = 98;
             // Clearing 0x80 makes the loading rule match as well, so this row fixes the hold
             // above it.
             in.loadUnloadFlags = 0x20;
         },
         started, StatusRule::TempHold, "TEMP HOLD... [- 12 \u00B0F]", kStatusGreen, false},
        {"loading without the timer", [](auto& in) { in.loadUnloadFlags = 0x20; }, stopped, StatusRule::Loading,
         "LOADING...", kStatusRed, false},
        {"loading at 3:00 of 4:00",
         [](auto& in) {
             in.loadUnloadFlags = 0x80;
             // This bit adds the remaining time to the text: 240 - 180 = 60 seconds, shown as
             // 1:00. The colour follows the elapsed share, here three quarters, so green.
             in.loadStatusFlags = 0x01;
             in.loadTimerSeconds = 180;
         },
         started, StatusRule::Loading, "LOADING...  1:00", kStatusGreen, false},
        {"loading at 1:30 of 4:00",
         [](auto& in) {
             in.loadUnloadFlags = 0x00;
             in.loadStatusFlags = 0x01;
             // 90 of 240 is between a quarter and a half, so yellow; 150 seconds are left.
             in.loadTimerSeconds = 90;
         },
         started, StatusRule::Loading, "LOADING...  2:30", kStatusYellow, false},
        {"loading at 0:45 of 4:00",
         [](auto& in) {
             in.loadUnloadFlags = 0x20;
             in.loadStatusFlags = 0x01;
             // 45 of 240 is below a quarter, so red; 195 seconds are left.
             in.loadTimerSeconds = 45;
         },
         started, StatusRule::Loading, "LOADING...  3:15", kStatusRed, false},
        {"a timer above its setting shows no time, never a negative one",
         [](auto& in) {
             in.loadUnloadFlags = 0x20;
             in.loadStatusFlags = 0x01;
             // 240 - 330 is held at 0, while the colour still treats the timer as well filled.
             in.loadTimerSeconds = 330;
         },
         started, StatusRule::Loading, "LOADING...  0:00", kStatusGreen, false},
        {"loading over unloading",
         [](auto& in) {
             // 0x60 lacks bit 0x80, so loading matches beside the unloading bit set on the next
             // line, and loading wins.
             in.loadUnloadFlags = 0x60;
             in.loadUnloadFlags2 = 0x01;
         },
         started, StatusRule::Loading, "LOADING...", kStatusRed, false},
        {"unloading", [](auto& in) { in.loadUnloadFlags2 = 0x01; }, started, StatusRule::Unloading, "UNLOADING...",
         kStatusBlue, false},
        {"unloading with the clean-out delay",
         [](auto& in) {
             // Both not-loading bits stay set in 0xE0, otherwise the loading rule would take this
             // row.
             in.loadUnloadFlags = 0xE0;
             in.unloadStatusFlags = 0x01;
             in.unloadDelayMin = 1;
             // Seconds are padded to two digits: 1 minute and 5 seconds give 1:05.
             in.unloadDelaySec = 5;
         },
         stopped, StatusRule::Unloading, "UNLOADING...  1:05", kStatusBlue, false},
    };
    for (const Case& c : cases) {
        // Fresh inputs for each row, so that no edit carries over into the next one.
        StatusLineInputs in = c.base();
        c.change(in);
        const StatusLineMessage m = chooseStatusLine(in);
        EXPECT_EQ(m.rule, c.rule) << c.name;
        EXPECT_EQ(m.text, c.text) << c.name;
        EXPECT_EQ(m.colour, c.colour) << c.name;
        EXPECT_EQ(m.blinks, c.blinks) << c.name;
        // The learning message is the one rule with a font of its own.
        EXPECT_EQ(m.font, c.rule == StatusRule::LearningPeriod ? kLearningFont : kStatusFont) << c.name;
    }
}

TEST(StatusLine, FillColourByShareOfTheSetting)
{
    // The limits are exclusive: more than half is green, more than a quarter is yellow. So 121 of
    // 240 is green but 120 yellow, and 61 is yellow but 60 red. A preset of 0 must still give a
    // colour: green for a running timer, red for 0.
    const struct {
        int running;
        int preset;
        std::uint32_t colour;
    } cases[] {{180, 240, kStatusGreen}, {121, 240, kStatusGreen}, {120, 240, kStatusYellow}, {61, 240, kStatusYellow},
               {60, 240, kStatusRed},    {0, 240, kStatusRed},     {10, 0, kStatusGreen},    {0, 0, kStatusRed}};
    for (const auto& c : cases) EXPECT_EQ(fillColour(c.running, c.preset), c.colour) << c.running << "/" << c.preset;
}

TEST(StatusLine, HoldDifferenceBySelectedSensorAndUnits)
{
    // The inputs build up from step to step, so each expectation depends on the edits above it.
    // Sensor A is selected at first, giving 110 - 92 = 18.
    StatusLineInputs in = started();
    in.grainTempA = 92;
    in.grainTempB = 100;
    in.grainTempC = 104;
    in.upperSetpoint = 120;
    in.lowerSetpoint = 95;
    EXPECT_EQ(holdDifference(in), 18);
    in.metric = true;
    // A difference is scaled by 5/9 without the offset of 32.
    EXPECT_EQ(holdDifference(in), 10) << "18 F is 10 C as a difference";
    in.metric = false;
    // With this bit sensor A is compared with the lower setpoint, 95 - 92 = 3, and once burner bit
    // 0x10 is set with the upper one, 120 - 92 = 28.
    in.dryingCriteriaFlags = 0x02;
    EXPECT_EQ(holdDifference(in), 3) << "dual plenum, lower setpoint";
    in.burnerFlags1 = 0x10;
    EXPECT_EQ(holdDifference(in), 28) << "dual plenum, upper setpoint";
    in.grainTempSelect = 1;
    // 110 - 100 = 10; the dual plenum bits are still set and must not matter here.
    EXPECT_EQ(holdDifference(in), 10) << "B against the grain setpoint, dual plenum or not";
    in.grainTempSelect = 2;
    EXPECT_EQ(holdDifference(in), 6);
    in.grainTempSelect = 7;
    EXPECT_EQ(holdDifference(in), 6) << "any other selection reads C";
    in.grainTempC = 125;
    EXPECT_EQ(holdDifference(in), 0) << "grain above its setpoint shows 0, not a negative distance";

    // Back to sensor A against the grain setpoint, to see the converted 10 in the finished text.
    in.grainTempSelect = 0;
    in.dryingCriteriaFlags = 0;
    in.grainTempA = 92;
    in.centerAdjustMode = 0x08;
    in.metric = true;
    EXPECT_EQ(chooseStatusLine(in).text, "TEMP HOLD... [- 10 \u00B0C]");
}

TEST(StatusLine, ABlinkingMessageLeavesTheStripBlackInItsDarkPhase)
{
    StatusLineInputs in = stopped();
    in.airSwitchStatus = 0x20;
    const StatusLineMessage blinking = chooseStatusLine(in);
    // The second argument is the blink phase; a dark phase gives a scene with no items at all.
    EXPECT_TRUE(statusLineScene(blinking, false).items.empty());
    const Scene lit = statusLineScene(blinking, true);
    ASSERT_EQ(lit.texts().size(), 1u);
    EXPECT_EQ(lit.texts()[0]->box, kStatusTextBox);
    EXPECT_EQ(lit.texts()[0]->align, static_cast<unsigned>(kHCenter | kTop));
    EXPECT_EQ(statusLineScene(chooseStatusLine(stopped()), false).texts().size(), 1u) << "steady messages stay";
}

TEST(StatusLine, ReadsTheShadowWithSignedGrainTemperatures)
{
    pelarin::link::DryerState state;
    auto& s = state.shadow;
    pelarin::link::writeField(s, FieldId::DryerModeFlags, 0x40);
    pelarin::link::writeField(s, FieldId::CenterAdjustMode, 0x08);
    pelarin::link::writeField(s, FieldId::LoadUnloadFlags, 0xA0);
    pelarin::link::writeField(s, FieldId::GrainTempSetpoint, 5);
    // As a signed 16-bit value 0xFFF6 is -10, so the hold below shows 5 - (-10) = 15. Read as
    // unsigned it would be 65526, far above the setpoint, and the distance would be 0.
    pelarin::link::writeField(s, FieldId::GrainTempA, 0xFFF6);  // -10 F as the dryer sends it
    pelarin::link::writeField(s, FieldId::OutOfGrainPreset, 4 * 60);
    // The shadow field holds total seconds; 127 is split into 2 minutes and 7 seconds.
    pelarin::link::writeField(s, FieldId::UnloadDelay, 2 * 60 + 7);
    const StatusLineInputs in = readStatusLineInputs(state);
    EXPECT_EQ(in.grainTempA, -10);
    EXPECT_EQ(in.outOfGrainPresetSeconds, 240);
    EXPECT_EQ(in.unloadDelayMin, 2);
    EXPECT_EQ(in.unloadDelaySec, 7);
    EXPECT_EQ(chooseStatusLine(in).text, "TEMP HOLD... [- 15 \u00B0F]");
    // The unit choice lives in the panel settings, not in the shadow, so reading the shadow alone
    // would miss it.
    state.panel.metricUnits.store(1);
    EXPECT_TRUE(readStatusLineInputs(state).metric);
}
