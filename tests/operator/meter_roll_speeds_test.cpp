#include "status/logic/meter_roll_speeds.h"

#include "link/command_table.h"
#include "link/field_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pelarin;
using namespace pelarin::status;
using link::CommandId;
using link::FieldId;

namespace {

class MeterRollTest : public ::testing::Test {
protected:
    void set(FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); }
    std::uint8_t request(std::size_t offset) const { return state.requestByte(offset); }
    bool pending(CommandId c) const { return link::isPending(state, c); }
    // Stored speeds HIGH, MED, LOW and the selection the panel has.
    void speeds(int high, int med, int low, int selection = kStepMed)
    {
        set(FieldId::MeterSpeedHigh, high);
        set(FieldId::MeterSpeedMed, med);
        set(FieldId::MeterSpeedLow, low);
        state.setRequestByte(159, static_cast<std::uint8_t>(selection));
    }
    std::vector<std::string> captions() const
    {
        const MeterRollView v = meterRollView(state);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < v.gaugeCount; ++i) out.emplace_back(v.gauges[i].caption);
        return out;
    }
    std::vector<CommandId> pendingSpeedWrites() const
    {
        std::vector<CommandId> out;
        for (CommandId c : {CommandId::SetMeterSpeedHigh, CommandId::SetMeterSpeedMed, CommandId::SetMeterSpeedLow})
            if (pending(c)) out.push_back(c);
        return out;
    }

    link::DryerState state;
};

}  // namespace

TEST_F(MeterRollTest, OpeningCopiesTheStoredSpeedsIntoTheWorkingOnes)
{
    struct Case {
        int scheme;
        int med;
        bool copyMcSettings;
    } cases[] = {{1, 50, false}, {2, 50, false}, {3, 50, false}, {4, 33, true}, {5, 33, true}, {0, 50, false}};
    for (const auto& c : cases) {
        state.pending[link::commandIndex(CommandId::CopyMcSettingsFlags)] = 0;
        set(FieldId::UnloadMode, c.scheme);
        speeds(80, 50, 20);
        set(FieldId::McSettingsFlags, 33);
        link::raise(state, CommandId::SetMeterControl);
        openMeterRollScreen(state);
        EXPECT_EQ(request(160), 80) << c.scheme;
        EXPECT_EQ(request(161), c.med) << c.scheme;
        EXPECT_EQ(request(162), 20) << c.scheme;
        EXPECT_FALSE(pending(CommandId::SetMeterControl));
        EXPECT_EQ(pending(CommandId::CopyMcSettingsFlags), c.copyMcSettings) << "only where MED is that byte: " << c.scheme;
    }
}

TEST_F(MeterRollTest, IncreaseAndDecreaseStayWithinZeroToHundredAndQueueNothing)
{
    speeds(100, 45, 0, kStepHigh);
    openMeterRollScreen(state);
    EXPECT_FALSE(adjustSelectedSpeed(state, +1));
    EXPECT_EQ(request(160), 100);
    EXPECT_TRUE(adjustSelectedSpeed(state, -1));
    EXPECT_EQ(request(160), 99);
    state.setRequestByte(159, kStepLow);
    EXPECT_FALSE(adjustSelectedSpeed(state, -1));
    EXPECT_EQ(request(162), 0);
    state.setRequestByte(159, kStepMed);
    EXPECT_TRUE(adjustSelectedSpeed(state, +1));
    EXPECT_EQ(request(161), 46);
    for (std::size_t c = 0; c < link::kCommandCount; ++c)
        EXPECT_EQ(state.flagToken(c), 0) << link::kCommands[c].name;
}

TEST_F(MeterRollTest, ASelectionByteAboveTwoMovesAndMarksNothing)
{
    speeds(70, 50, 30);
    openMeterRollScreen(state);
    for (std::uint8_t wild : {3, 0x3F}) {
        state.setRequestByte(159, wild);
        EXPECT_FALSE(selectedStep(state).has_value());
        EXPECT_FALSE(adjustSelectedSpeed(state, +1));
        EXPECT_EQ(request(160), 70);
        EXPECT_EQ(request(161), 50);
        EXPECT_EQ(request(162), 30);
        EXPECT_EQ(request(163), 0) << "nothing past the working values";
    }
    set(FieldId::UnloadMode, 2);
    for (const SpeedGauge& g : meterRollView(state).gauges) EXPECT_FALSE(g.valueSelected);
}

TEST_F(MeterRollTest, SelectInTheTempSchemeTogglesLowAndHigh)
{
    struct Case {
        int unloadMode;
        int moistureControlType;
        int from;
        int to;
    } cases[] = {
        {0x81, 0, kStepLow, kStepHigh}, {0x81, 0, kStepHigh, kStepLow}, {0x81, 0, kStepMed, kStepMed},
        {0xC1, 0, kStepLow, kStepHigh},  // on/off operation: HIGH
        {0x81, 2, kStepLow, kStepMed},   // forced MED
        {0xA1, 0, kStepLow, kStepLow},   // a tracking bit: not the TEMP rule
        {0x82, 0, kStepLow, kStepLow},  {0x84, 0, kStepHigh, kStepHigh},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextSelection(static_cast<std::uint8_t>(c.unloadMode), static_cast<std::uint8_t>(c.moistureControlType),
                                static_cast<std::uint8_t>(c.from)),
                  c.to)
            << std::hex << c.unloadMode << " " << c.from;
    }
}

TEST_F(MeterRollTest, SelectSendsTheStepWithTheDryersOwnBits)
{
    state.panel.meterSpeedViaScreen = 1;
    set(FieldId::UnloadMode, 0x81);
    state.setShadowByte(159, 0xC0);
    speeds(70, 50, 30, kStepLow);
    selectNextStep(state);
    EXPECT_EQ(request(159), 0xC2);
    EXPECT_TRUE(pending(CommandId::SetMeterControl));
    selectNextStep(state);
    EXPECT_EQ(request(159), 0xC0);
    cancelMeterRollScreen(state);
    EXPECT_FALSE(pending(CommandId::SetMeterControl)) << "closing the screen ends it";
    EXPECT_TRUE(pending(CommandId::CopyMeterSpeeds3));
}

TEST_F(MeterRollTest, OpeningInTouchModeAppliesTheSelectionRule)
{
    set(FieldId::UnloadMode, 0x81);
    speeds(70, 50, 30, kStepLow);
    openMeterRollScreen(state);
    EXPECT_EQ(request(159) & 0x3F, kStepLow) << "knob mode: the dryer's selection stays";
    state.panel.meterSpeedViaScreen = 1;
    openMeterRollScreen(state);
    EXPECT_EQ(request(159) & 0x3F, kStepHigh);
    EXPECT_FALSE(pending(CommandId::SetMeterControl)) << "not sent until SELECT";

    set(FieldId::MoistureControlType, 0x02);
    EXPECT_FALSE(followSwitchChange(state));
    state.panel.meterSwitchChanged = 1;
    EXPECT_TRUE(followSwitchChange(state));
    EXPECT_EQ(request(159) & 0x3F, kStepMed);
    EXPECT_EQ(state.panel.meterSwitchChanged.load(), 0);
}

TEST_F(MeterRollTest, AcceptWritesOnlyTheSpeedsThatChanged)
{
    speeds(70, 50, 30, kStepMed);
    openMeterRollScreen(state);
    acceptMeterRollScreen(state);
    EXPECT_TRUE(pendingSpeedWrites().empty());
    EXPECT_FALSE(pending(CommandId::CopyMeterSpeeds)) << "knob mode";

    openMeterRollScreen(state);
    adjustSelectedSpeed(state, +1);
    state.setRequestByte(159, kStepLow);
    adjustSelectedSpeed(state, -1);
    acceptMeterRollScreen(state);
    EXPECT_EQ(pendingSpeedWrites(), (std::vector {CommandId::SetMeterSpeedMed, CommandId::SetMeterSpeedLow}));
    EXPECT_EQ(link::readField(state.request, FieldId::MeterSpeedMed), 51);
    EXPECT_EQ(link::readField(state.request, FieldId::MeterSpeedLow), 29);
    EXPECT_FALSE(pending(CommandId::SetCenterAdjustMode)) << "only in 3 SPEED";
}

TEST_F(MeterRollTest, AcceptInTouchModeCopiesAndShowsTheSelection)
{
    state.panel.meterSpeedViaScreen = 1;
    set(FieldId::UnloadMode, 0x04);
    state.setShadowByte(159, 0x80);
    speeds(70, 50, 30, kStepHigh);
    acceptMeterRollScreen(state);
    EXPECT_TRUE(pending(CommandId::CopyMeterSpeeds));
    EXPECT_EQ(state.shadowByte(159), 0x82);
}

TEST_F(MeterRollTest, AcceptIn3SpeedAddsTheTrackingBitToTheDryersCenterAdjustMode)
{
    set(FieldId::UnloadMode, 0x22);
    set(FieldId::CenterAdjustMode, 0x05);
    state.setRequestByte(224, 0x00);
    speeds(99, 90, 10);
    openMeterRollScreen(state);
    acceptMeterRollScreen(state);
    EXPECT_TRUE(pending(CommandId::SetCenterAdjustMode));
    EXPECT_EQ(request(224), 0x07);
    // Tracking on: the speeds shown (100 and 76) are the ones written.
    EXPECT_EQ(link::readField(state.request, FieldId::MeterSpeedHigh), 100);
    EXPECT_EQ(link::readField(state.request, FieldId::MeterSpeedLow), 76);
    EXPECT_EQ(pendingSpeedWrites(), (std::vector {CommandId::SetMeterSpeedHigh, CommandId::SetMeterSpeedLow}));
}

TEST_F(MeterRollTest, TrackingIsFifteenPercentEitherSideCappedAtHundred)
{
    EXPECT_EQ(trackedSpeeds(90).high, 100);
    EXPECT_EQ(trackedSpeeds(90).low, 76);
    EXPECT_EQ(trackedSpeeds(40).high, 46);
    EXPECT_EQ(trackedSpeeds(40).low, 34);
    EXPECT_EQ(trackedSpeeds(0).low, 0);
}

TEST_F(MeterRollTest, TheModeButtonPerScheme)
{
    // TEMP: on/off operation toggles, no question.
    set(FieldId::UnloadMode, 0x81);
    EXPECT_FALSE(modeButtonAsks(state));
    pressModeButton(state, true);
    EXPECT_EQ(link::readField(state.request, FieldId::UnloadMode), 0xC1);
    EXPECT_TRUE(pending(CommandId::SetUnloadMode));
    EXPECT_EQ(state.panel.meterSwitchChanged.load(), 1);

    // 3 SPEED, tracking off: asked; only Yes turns it on.
    set(FieldId::UnloadMode, 0x02);
    EXPECT_TRUE(modeButtonAsks(state));
    pressModeButton(state, false);
    EXPECT_EQ(link::readField(state.request, FieldId::UnloadMode), 0x02);
    pressModeButton(state, true);
    EXPECT_EQ(link::readField(state.request, FieldId::UnloadMode), 0x22);
    EXPECT_FALSE(pending(CommandId::SetMeterSpeedValues));

    // Tracking on: off without asking, and the tracked speeds go to the dryer.
    set(FieldId::UnloadMode, 0x22);
    speeds(0, 0, 0, kStepMed);
    state.setRequestByte(161, 60);
    EXPECT_FALSE(modeButtonAsks(state));
    pressModeButton(state, true);
    EXPECT_EQ(link::readField(state.request, FieldId::UnloadMode), 0x02);
    EXPECT_TRUE(pending(CommandId::SetMeterSpeedValues));
    EXPECT_EQ(request(160), 69);
    EXPECT_EQ(request(162), 51);
}

TEST_F(MeterRollTest, WhatIsShownPerScheme)
{
    using Captions = std::vector<std::string>;
    struct Case {
        const char* name;
        int unloadMode;
        int dryingMode;
        Captions captions;
        bool modeControls;
        const char* modeButton;
    } cases[] = {
        {"variable automatic", 0x83, 0, {"AUTOMATIC SPEED"}, false, ""},
        {"temp automatic, two speeds", 0x81, 0, {"LOW SP", "HIGH SP"}, true, "SELECT\nON / OFF\nOPERATION"},
        {"temp automatic, on/off", 0xC1, 0, {"HIGH SPEED"}, true, "SELECT TWO SPEED OPERATION"},
        {"3 speed", 0x02, 0, {"LOW SP", "MAIN SP", "HIGH SP"}, true, "15% HI/LOW  TRACKING"},
        {"5 speed", 0x04, 0, {"5 SPEED MED"}, false, ""},
        {"temp 5 speed", 0x05, 0, {"MANUAL SPEED"}, false, ""},
        {"temp manual", 0x01, 0, {"MANUAL SPEED"}, false, ""},
        {"variable manual", 0x03, 0, {"MANUAL SPEED"}, false, ""},
        {"batch", 0x00, 1, {"BATCH"}, false, ""},
        {"no scheme", 0x00, 0, {}, true, "HI = 15% ABOVE LO = 15% BELOW"},
    };
    for (const auto& c : cases) {
        set(FieldId::UnloadMode, c.unloadMode);
        set(FieldId::DryingMode, c.dryingMode);
        const MeterRollView v = meterRollView(state);
        EXPECT_EQ(captions(), c.captions) << c.name;
        EXPECT_EQ(v.modeControls, c.modeControls) << c.name;
        if (c.modeControls) {
            EXPECT_EQ(v.modeButton, c.modeButton) << c.name;
        }
    }
}

TEST_F(MeterRollTest, GaugeColoursFollowTheSelectionTrackingAndLearning)
{
    set(FieldId::UnloadMode, 0x22);
    speeds(0, 0, 0, kStepMed);
    state.setRequestByte(161, 90);
    MeterRollView v = meterRollView(state);
    ASSERT_EQ(v.gaugeCount, 3u);
    EXPECT_EQ(v.gauges[0].bar, BarColour::Locked);
    EXPECT_EQ(v.gauges[0].value, 76);
    EXPECT_EQ(v.gauges[1].bar, BarColour::Selected);
    EXPECT_TRUE(v.gauges[1].valueSelected);
    EXPECT_EQ(v.gauges[2].value, 100);
    EXPECT_TRUE(v.radio1Checked);
    EXPECT_FALSE(v.radio2Checked);

    // Automatic at the node: the stored MED and the note; grey once learned.
    set(FieldId::UnloadMode, 0x83);
    set(FieldId::UnloadAutoManual, 3);
    set(FieldId::MeterSpeedMed, 45);
    set(FieldId::McAutoMinutes, 10);
    v = meterRollView(state);
    EXPECT_TRUE(v.automaticNote);
    EXPECT_EQ(v.gauges[0].value, 45);
    EXPECT_EQ(v.gauges[0].bar, BarColour::Selected);
    set(FieldId::McAutoMinutes, 0);
    EXPECT_EQ(meterRollView(state).gauges[0].bar, BarColour::Locked);
    set(FieldId::UnloadAutoManual, 0);
    v = meterRollView(state);
    EXPECT_FALSE(v.automaticNote);
    EXPECT_EQ(v.gauges[0].value, 90);
}

TEST_F(MeterRollTest, BarsAreClampedAndValuesShownInTenths)
{
    EXPECT_EQ(barHeight(45), 135);
    EXPECT_EQ(barHeight(100), 300);
    EXPECT_EQ(barHeight(255), 300);
    EXPECT_EQ(barHeight(-3), 0);
    EXPECT_STREQ(gaugeValueText(45).data(), "450");
    EXPECT_STREQ(gaugeValueText(5).data(), " 50");
    EXPECT_STREQ(gaugeValueText(0).data(), "  0");
}
