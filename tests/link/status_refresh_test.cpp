/*
 * Feeds StatusRefresh one frame at a time and checks what the frame changes: the shadow the
 * screens read, the pending command flags, the request bytes, the panel values and the calls to
 * the handover. Tests edit a frame that keeps its bytes between calls, then receive it; the
 * recorder then holds the effects of that last frame alone. Most tests settle first, so that
 * shadow and frame agree and a later edit is the one difference. Command tests queue or raise a
 * command and then play the dryer's answer by writing the echo into the frame.
 */
#include "link/command_table.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"
#include "recording_handover.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace pelarin::link;
using pelarin::link::test::Invalidation;
using pelarin::link::test::RecordingHandover;
using W = WindowId;

namespace {

// The erase argument, named by the letter operator<< prints, so a table row reads like a failure
// message.
constexpr bool E = true;
constexpr bool N = false;

class StatusRefreshTest : public ::testing::Test {
protected:
    DryerState state;
    RecordingHandover ui;
    StatusRefresh refresh {state, ui};
    std::array<std::uint8_t, kFrameDataSize> frame {};

    // ASSERT leaves this function and not the test body, so after a refused value the test is
    // marked failed but runs on.
    void set(FieldId id, std::int64_t value) { ASSERT_TRUE(writeField(frame.data(), id, value)); }
    // Reads the shadow, not the frame. The two may differ, as the dry timer does while a reload is
    // pending.
    std::int64_t shown(FieldId id) const { return readField(state.shadow, id); }

    // Runs the refresh on the current frame, recording only what this frame causes.
    void receive()
    {
        // Cleared before the refresh, so the caller can look at the recordings afterwards. Pending
        // flags, request bytes and panel values carry over from frame to frame.
        ui.reset();
        refresh.refresh(frame.data());
    }
    // A first frame, so that later frames show only their own changes.
    void settle()
    {
        receive();
        // The first refresh brings the shadow in line with the frame; this one finds nothing new
        // and leaves the recorder empty. A pending SetViewAndSelectFlags would fail the check
        // below, since it repaints on every frame until echoed.
        receive();
        ASSERT_TRUE(ui.invalidations.empty());
    }
};

}  // namespace

TEST_F(StatusRefreshTest, TwoIdenticalFramesTheSecondInvalidatesNothing)
{
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + 1);
    receive();
    EXPECT_FALSE(ui.invalidations.empty());
    receive();
    EXPECT_TRUE(ui.invalidations.empty());
    EXPECT_EQ(ui.viewsApplied, 0);
    EXPECT_EQ(ui.batchButtonUpdates, 0);
    EXPECT_TRUE(ui.shutdowns.empty());
}

TEST_F(StatusRefreshTest, EveryByteIsTakenOverExceptTheMeterControlBytes)
{
    // As 7 is odd, 256 bytes in a row get 256 different values, so a byte copied to the wrong
    // place shows up.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // The fill would give 159 * 7 + 1 = 1114, which is 0x5A as a byte. Its bit 7 is clear like the
    // fresh shadow's, and the shadow would stay 0. 0x85 has the bit set.
    frame[159] = 0x85;  // byte 159 is taken over only when its knob bit changes
    receive();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i >= 160 && i <= 162) EXPECT_EQ(state.shadowByte(i), 0) << i;
        else EXPECT_EQ(state.shadowByte(i), frame[i]) << i;
    }
}

namespace {

// One row: writing value into a settled frame must give exactly the expected invalidations, in
// this order. An empty list means that nothing is repainted.
struct RedrawCase {
    const char* what;
    FieldId field;
    std::int64_t value;
    std::vector<Invalidation> expected;
};

class RedrawTable : public StatusRefreshTest, public ::testing::WithParamInterface<RedrawCase> {};

}  // namespace

TEST_P(RedrawTable, AChangedFieldInvalidatesItsWindows)
{
    set(FieldId::NumFanHeaters, 1);  // two-plenum layout
    // The layout is settled before the row's field changes, because it decides which plenum areas
    // exist and its own repaints must not be counted.
    settle();
    set(GetParam().field, GetParam().value);
    receive();
    EXPECT_EQ(ui.invalidations, GetParam().expected);
    // This matters most for rows without invalidations: the value must reach the shadow even when
    // no window is repainted.
    EXPECT_EQ(shown(GetParam().field), GetParam().value);
}

// The other fields start at 0, so a new row needs a value other than 0, or the frame would not
// differ from the settled one and the row would test nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, RedrawTable,
    ::testing::Values(
        RedrawCase {"plenum 1 setpoint", FieldId::PlenumSetpoint1, 180,
                    {{W::PlenumSetpointChild, Rect {180, 75, 280, 135}, E},
                     {W::PlenumSetpointChild, Rect {180, 140, 280, 200}, E},
                     {W::CustomView, Rect {0, 70, 400, 175}, E}}},
        RedrawCase {"plenum 2 temperature", FieldId::PlenumTemp2, -10, {{W::CustomView, Rect {0, 0, 400, 72}, E}}},
        RedrawCase {"plenum 3 is not in the two-plenum layout", FieldId::PlenumTemp3, 200, {}},
        RedrawCase {"fill time", FieldId::LoadTimer, 61, {{W::DryerRightStatusBar, Rect {5, 0, 390, 45}, E}}},
        RedrawCase {"out-of-grain preset", FieldId::OutOfGrainPreset, 900,
                    {{W::OutOfGrainChild, Rect {215, 40, 300, 55}, E}, {W::OutOfGrainChild, Rect {215, 25, 300, 40}, E}}},
        RedrawCase {"learning minutes", FieldId::McAutoMinutes, 30,
                    {{W::DryerPic, std::nullopt, N}, {W::MeterRollSpeed, std::nullopt, N}, {W::DryerRightStatusBar, std::nullopt, N}}},
        RedrawCase {"batch byte", FieldId::BatchByte18, 1, {{W::BatchDrying, std::nullopt, N}}},
        RedrawCase {"burner state", FieldId::BurnerState4, 3, {{W::CustomView, std::nullopt, E}}},
        RedrawCase {"bushel counter", FieldId::TotalBushels, 36000, {{W::UnloadBushelsSetup, std::nullopt, N}}},
        RedrawCase {"ave in", FieldId::MoistureTrend247, 180, {{W::DryerPic, std::nullopt, E}, {W::BatchDrying, std::nullopt, N}}},
        RedrawCase {"sensor offset", FieldId::WetTempOffset, -20, {{W::MoistureCalibration, std::nullopt, E}}},
        RedrawCase {"setpoint C", FieldId::PlenumSetpointC, 190,
                    {{W::PlenumSetpointChild, Rect {180, 140, 280, 200}, E}, {W::CustomView, Rect {0, 70, 400, 175}, E}}},
        RedrawCase {"unused bytes are kept silently", FieldId::Unused33, 0x010203, {}},
        RedrawCase {"no reader", FieldId::WatchdogSetup, 9, {}},
        RedrawCase {"centering seconds", FieldId::CenterAdjustSeconds, 1800, {{W::DryerRightStatusBar, std::nullopt, N}}}),
    [](const auto& info) {
        // Test names take letters, digits and underscores, so "ave in" becomes ave_in. Names must
        // also be unique: two labels that differ just in punctuation would clash.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(PlenumPanelArea, FollowsTheLayoutAndTheSinglePlenumSwitch)
{
    // The parentheses around Rect keep the macro from splitting its arguments at the commas inside
    // the braces.
    EXPECT_EQ(plenumPanelArea(0, 0, 1), (Rect {0, 0, 400, 175}));
    EXPECT_FALSE(plenumPanelArea(0, 0, 2));
    EXPECT_EQ(plenumPanelArea(3, 0x20, 1), (Rect {0, 0, 400, 175}));  // single panel whatever the count
    // 266 is twice 133, a third of the 400 pixels rounded down: plenum 3 takes the right-hand
    // column at full height.
    EXPECT_EQ(plenumPanelArea(2, 0, 3), (Rect {266, 0, 400, 175}));
    EXPECT_EQ(plenumPanelArea(3, 0, 4), (Rect {200, 0, 400, 72}));
    EXPECT_EQ(plenumPanelArea(4, 0, 6), (Rect {266, 0, 400, 72}));
    EXPECT_FALSE(plenumPanelArea(5, 0, 1));  // no layout: the panel stays black
}

TEST_F(StatusRefreshTest, AnEchoClearsItsFlagInTheRefreshThatCopiesTheValue)
{
    set(FieldId::PlenumSetpoint1, 180);
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::SetPlenumSetpoint1, 200));
    ASSERT_TRUE(queueWrite(state, CommandId::SetBurnerMode2, 3));
    receive();
    // The frame still says 180 and the request is 200, so this is no echo yet.
    EXPECT_TRUE(isPending(state, CommandId::SetPlenumSetpoint1));

    set(FieldId::PlenumSetpoint1, 200);
    receive();
    EXPECT_EQ(shown(FieldId::PlenumSetpoint1), 200);
    EXPECT_FALSE(isPending(state, CommandId::SetPlenumSetpoint1));
    EXPECT_TRUE(ui.invalidated(W::PlenumSetpointChild));
    // Commands end one by one: burner mode 2 was asked to become 3 and the frame still holds 0.
    EXPECT_TRUE(isPending(state, CommandId::SetBurnerMode2));
}

TEST_F(StatusRefreshTest, AnEchoAlreadyShownEndsTheCommandOnTheNextFrame)
{
    set(FieldId::MoistureSetpoint, 155);
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::SetMoistureSetpoint, 155));
    receive();
    // No field changed in this frame, yet the command ends, because the frame's value equals the
    // requested 155. Waiting for a change would leave it pending for ever.
    EXPECT_FALSE(isPending(state, CommandId::SetMoistureSetpoint));
    EXPECT_TRUE(ui.invalidations.empty());
}

TEST_F(StatusRefreshTest, TimerReloadKeepsTheOldTimeUntilTheNodeReportsTheReload)
{
    set(FieldId::DryTimer, 10 * 60);
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::ReloadDryTimer, 45 * 60));

    set(FieldId::DryTimer, 9 * 60 + 59);
    receive();
    // While the reload is pending the frame's timer is held back: the shadow stays at 600 although
    // the frame says 599. Copying it would show the old countdown running on after the reload was
    // asked for.
    EXPECT_EQ(shown(FieldId::DryTimer), 10 * 60);
    EXPECT_TRUE(ui.invalidations.empty());
    EXPECT_TRUE(isPending(state, CommandId::ReloadDryTimer));

    set(FieldId::DryTimer, 45 * 60);
    receive();
    EXPECT_FALSE(isPending(state, CommandId::ReloadDryTimer));
    // The refresh that sees the reload ends the command but does not copy the timer yet. The new
    // time shows one frame later.
    EXPECT_EQ(shown(FieldId::DryTimer), 10 * 60);

    receive();
    EXPECT_EQ(shown(FieldId::DryTimer), 45 * 60);
    EXPECT_EQ(ui.invalidations, (std::vector<Invalidation> {{W::BatchDrying, std::nullopt, N}}));
}

TEST_F(StatusRefreshTest, LoadRunTimingGivesThePreviousLoadLength)
{
    set(FieldId::OutOfGrainPreset, 15 * 60);
    set(FieldId::MoistureControlType, 0x10);
    set(FieldId::LoadTimer, 15 * 60);
    settle();

    set(FieldId::MotorFlags, 0x80);  // the run starts
    receive();
    // The lowest remaining time starts one above the preset, at 901, so that even a reading of 900
    // counts as lower.
    EXPECT_EQ(state.panel.loadRunLowest.load(), 15u * 60 + 1);
    for (int remaining : {15 * 60 - 1, 14 * 60, 12 * 60, 12 * 60 + 30}) {
        set(FieldId::LoadTimer, remaining);
        receive();
    }
    // The later rise to 750 does not lift the lowest value, which stays at 720.
    EXPECT_EQ(state.panel.loadRunLowest.load(), 12u * 60 + 0);
    set(FieldId::MotorFlags, 0x08);  // the run ends; other bits do not matter
    receive();
    // The preset less the lowest remaining time: 900 - 720 = 180 seconds.
    EXPECT_EQ(state.panel.previousLoadSeconds.load(), 180u);
    EXPECT_TRUE(ui.invalidated(W::OutOfGrainChild));
}

TEST_F(StatusRefreshTest, LoadRunLongerThanThePresetCountsAsZero)
{
    set(FieldId::OutOfGrainPreset, 15 * 60);
    set(FieldId::MoistureControlType, 0x10);
    settle();
    set(FieldId::MotorFlags, 0x80);
    receive();
    set(FieldId::OutOfGrainPreset, 5 * 60);  // lowered during the run
    receive();
    set(FieldId::MotorFlags, 0x00);
    receive();
    // The lowest value was set from the old preset of 900. Taken from the new preset of 300 the
    // length would fall below zero, so it is recorded as 0 and must not wrap to a huge unsigned
    // number.
    EXPECT_EQ(state.panel.previousLoadSeconds.load(), 0u);
}

TEST_F(StatusRefreshTest, LoadRunTimingUsesTheSwitchByteOfThePreviousFrame)
{
    set(FieldId::OutOfGrainPreset, 15 * 60);
    settle();
    // A marker value, so the end of the run must be seen to overwrite it.
    state.panel.previousLoadSeconds = 77;
    set(FieldId::MotorFlags, 0x80);
    set(FieldId::MoistureControlType, 0x10);  // arrives with the same frame
    receive();
    // The refresh judges the motor bit by the switch byte still in the shadow, here 0, so this
    // start is not timed and the lowest value stays 0.
    EXPECT_EQ(state.panel.loadRunLowest.load(), 0u);
    set(FieldId::MoistureControlType, 0x00);
    set(FieldId::MotorFlags, 0x00);  // the switch byte shown is still 0x10
    receive();
    // Now the shadow holds 0x10, so the end is timed although the start was not: 900 - 0 = 900.
    EXPECT_EQ(state.panel.previousLoadSeconds.load(), 15u * 60);
}

TEST_F(StatusRefreshTest, MeterSpeedSetpointEndsOnlyInAFrameThatChangesIt)
{
    set(FieldId::MeterSpeedHigh, 80);
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::SetMeterSpeedHigh, 80));  // already shown
    receive();
    // Unlike the moisture setpoint, this command is compared in a frame that changes the field. An
    // equal value that was already shown does not end it.
    EXPECT_TRUE(isPending(state, CommandId::SetMeterSpeedHigh));
    ASSERT_TRUE(queueWrite(state, CommandId::SetMeterSpeedHigh, 85));
    set(FieldId::MeterSpeedHigh, 85);
    receive();
    EXPECT_FALSE(isPending(state, CommandId::SetMeterSpeedHigh));
    EXPECT_EQ(ui.invalidations, (std::vector<Invalidation> {{W::MeterRollSpeed, std::nullopt, E}}));
}

TEST_F(StatusRefreshTest, KnobWorkedWithTheSpeedScreenClosedAsksTheMainLoopToOpenIt)
{
    settle();
    set(FieldId::MeterControlFlags, 0x81);
    receive();
    // Bit 7 went from 0 to 1 and the speed screen is not in ui.open, so the refresh leaves a
    // request in the panel values.
    EXPECT_EQ(state.panel.meterScreenRequest.load(), 1);
    EXPECT_EQ(state.shadowByte(159), 0x81);
    // The request byte takes the selection without the knob bit: 0x81 becomes 0x01.
    EXPECT_EQ(state.requestByte(159), 0x01);
    EXPECT_EQ(ui.invalidations, (std::vector<Invalidation> {{W::MeterRollSpeed, std::nullopt, E}}));

    state.panel.meterScreenRequest = 0;
    // With the screen open, the next change of bit 7 repaints it and asks for nothing.
    ui.open.insert(W::MeterRollSpeed);
    set(FieldId::MeterControlFlags, 0x01);
    receive();
    EXPECT_EQ(state.panel.meterScreenRequest.load(), 0);
    EXPECT_TRUE(ui.invalidated(W::MeterRollSpeed));
}

TEST_F(StatusRefreshTest, KnobWorkingValuesFollowTheFrameUnlessTheScreenIsSendingItsOwn)
{
    settle();
    const std::array<std::uint8_t, 3> knob {70, 45, 15};
    set(FieldId::MeterControlFlags, 0x42);  // bit 6 is not part of the selection
    for (std::size_t i = 0; i < 3; ++i) frame[160 + i] = knob[i];
    receive();
    EXPECT_EQ(state.requestByte(159), 0x02);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(state.requestByte(160 + i), knob[i]);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(state.shadowByte(160 + i), 0);  // never in the shadow
    EXPECT_EQ(state.shadowByte(159), 0);  // only the knob bit moves it
    EXPECT_EQ(state.panel.meterScreenRequest.load(), 0);

    // These four bytes go to request bytes 159 to 162, so 50 is what byte 161 asks for.
    ASSERT_TRUE(queueBytes(state, CommandId::SetMeterSpeedValues, std::array<std::uint8_t, 4> {2, 60, 50, 40}));
    frame[161] = 46;
    receive();
    // While the screen's values are pending, the frame's 46 must not overwrite the 50, or the
    // command would send back the dryer's own value.
    EXPECT_EQ(state.requestByte(161), 50);
    EXPECT_TRUE(isPending(state, CommandId::SetMeterSpeedValues));

    set(FieldId::MeterControlFlags, 2);
    frame[160] = 60;
    frame[161] = 50;
    frame[162] = 40;
    receive();
    // The frame now holds 2, 60, 50, 40, the same four bytes as the request.
    EXPECT_FALSE(isPending(state, CommandId::SetMeterSpeedValues));
}

TEST_F(StatusRefreshTest, TouchScreenModeIgnoresTheKnobAndEndsCopyMeterSpeedsOnTheEcho)
{
    state.panel.meterSpeedViaScreen = 1;
    settle();
    for (std::size_t i = 0; i < 4; ++i) state.setRequestByte(159 + i, static_cast<std::uint8_t>(1 + i));
    raise(state, CommandId::CopyMeterSpeeds);
    set(FieldId::MeterControlFlags, 0x80);
    receive();
    EXPECT_EQ(state.panel.meterScreenRequest.load(), 0);
    EXPECT_EQ(state.shadowByte(159), 0);
    // In this mode the frame is not copied into the request bytes. Otherwise the values waiting to
    // be sent would be lost and the echo below would prove nothing.
    EXPECT_EQ(state.requestByte(159), 1);
    EXPECT_TRUE(ui.invalidations.empty());
    EXPECT_TRUE(isPending(state, CommandId::CopyMeterSpeeds));

    for (std::size_t i = 0; i < 4; ++i) frame[159 + i] = static_cast<std::uint8_t>(1 + i);
    receive();
    EXPECT_FALSE(isPending(state, CommandId::CopyMeterSpeeds));
}

TEST_F(StatusRefreshTest, SetMeterControlEndsWhenTheSelectionComesBack)
{
    state.panel.meterSpeedViaScreen = 1;
    frame[159] = 0x80;
    settle();
    state.setRequestByte(159, 0x82);  // the dryer's bit 7 kept, selection HIGH
    raise(state, CommandId::SetMeterControl);
    receive();
    EXPECT_TRUE(isPending(state, CommandId::SetMeterControl));
    // Without bits 6 and 7, both 0x42 and the requested 0x82 leave 2, so the selection matches.
    frame[159] = 0x42;  // the dryer's own bits 6 and 7 do not count
    receive();
    EXPECT_FALSE(isPending(state, CommandId::SetMeterControl));
}

TEST_F(StatusRefreshTest, CopyMcSettingsFlagsEndsWhenByte161MatchesTheRequest)
{
    // Run in both modes, since with 0 the refresh also copies frame bytes into the request bytes.
    for (std::uint8_t viaScreen : {1, 0}) {
        state.panel.meterSpeedViaScreen = viaScreen;
        frame[161] = 54;
        settle();
        state.setRequestByte(161, 55);
        raise(state, CommandId::CopyMcSettingsFlags);
        receive();
        // Not ended by the knob mode's copying of the frame into the request.
        EXPECT_TRUE(isPending(state, CommandId::CopyMcSettingsFlags)) << int(viaScreen);
        frame[161] = 55;
        receive();
        // The check below asks that the flag is gone by the second frame, not in which of the two
        // it went.
        receive();
        EXPECT_FALSE(isPending(state, CommandId::CopyMcSettingsFlags)) << int(viaScreen);
    }
}

TEST_F(StatusRefreshTest, LeavingAutomaticVariableSendsTheStoredSpeedsBack)
{
    struct Case {
        std::uint8_t from, to;
        bool raised;
    };
    // The flag rises when bit 7 goes off and the low bits were 3, as in 0x83 to 0x03. It does not
    // when bit 7 stays, when the low bits were 2, or when bit 7 was never set. 0xA3 to 0x23 shows
    // that bit 5 plays no part.
    for (const Case& c : {Case {0x83, 0x03, true}, Case {0x83, 0x84, false}, Case {0x82, 0x02, false},
                          Case {0x03, 0x01, false}, Case {0xA3, 0x23, true}}) {
        for (auto& f : state.pending) f = 0;
        set(FieldId::UnloadMode, c.from);
        receive();
        // Cleared again because the step to c.from may raise the flag itself; the second change
        // alone is judged.
        state.pending[commandIndex(CommandId::CopyMeterSpeeds3)] = 0;
        set(FieldId::UnloadMode, c.to);
        receive();
        EXPECT_EQ(isPending(state, CommandId::CopyMeterSpeeds3), c.raised) << int(c.from) << " to " << int(c.to);
        EXPECT_TRUE(ui.invalidated(W::MeterRollSpeed));
    }
    // It ends when the working values equal the stored setpoints.
    set(FieldId::UnloadMode, 0x83);
    receive();
    set(FieldId::UnloadMode, 0x03);
    set(FieldId::MeterSpeedHigh, 80);
    set(FieldId::MeterSpeedMed, 50);
    set(FieldId::MeterSpeedLow, 20);
    receive();
    // The new setpoints 80, 50 and 20 have arrived, but the working bytes 160 to 162 are still 0.
    ASSERT_TRUE(isPending(state, CommandId::CopyMeterSpeeds3));
    frame[160] = 80;
    frame[161] = 50;
    frame[162] = 20;
    receive();
    EXPECT_FALSE(isPending(state, CommandId::CopyMeterSpeeds3));
}

TEST_F(StatusRefreshTest, BushelCounterResetRepeatsUntilTheCounterIsZero)
{
    RecordBuilder builder(state);
    std::array<std::uint8_t, kCommandFrameCapacity> out {};
    set(FieldId::TotalBushels, 500 * 3600);
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::SetMeterCommandBits, 0x08));

    // The node echoes the bit, but the counter has not been zeroed yet.
    set(FieldId::MeterCommandBits, 0x08);
    for (int cycle = 0; cycle < 3; ++cycle) {
        receive();
        ASSERT_TRUE(builder.build(out.data()));
        // The first record starts after two bytes with a two-byte address and a length, so its
        // data is at index 5. The echo alone would end an ordinary write; here the bit is sent
        // again until the counter reads 0.
        EXPECT_EQ(out[2 + 3], 0x08) << "cycle " << cycle;
    }
    set(FieldId::TotalBushels, 0);
    receive();
    // Once the counter is 0 the request turns to 0 and stays pending, so the bit is taken back at
    // the node as well.
    EXPECT_EQ(state.requestByte(238), 0x00);
    ASSERT_TRUE(builder.build(out.data()));
    // Address 238 with its high byte first, length 1, value 0.
    EXPECT_EQ((std::array<std::uint8_t, 4> {out[2], out[3], out[4], out[5]}), (std::array<std::uint8_t, 4> {0, 238, 1, 0}));

    set(FieldId::MeterCommandBits, 0x00);
    receive();
    EXPECT_FALSE(isPending(state, CommandId::SetMeterCommandBits));
    // A further frame shows that the finished reset does not start again.
    receive();
    EXPECT_FALSE(isPending(state, CommandId::SetMeterCommandBits));
}

TEST_F(StatusRefreshTest, ShutdownWarningIsRecordedOnceWithinTheHoldoff)
{
    settle();
    // Returns the number of records from this frame alone, since receive clears the list first.
    auto report = [&](int node, int warning) {
        set(FieldId::ShutdownNodeId, node);
        set(FieldId::ShutdownWarningId, warning);
        receive();
        return ui.shutdowns.size();
    };
    EXPECT_EQ(report(2, 5), 1u);
    EXPECT_EQ(state.panel.repeatHoldoff.load(), 100u);
    EXPECT_TRUE(ui.invalidations.empty());
    EXPECT_EQ(report(0, 0), 0u);
    EXPECT_EQ(report(2, 5), 0u);  // back within 100 s
    EXPECT_EQ(report(0, 0), 0u);
    EXPECT_EQ(report(3, 7), 1u);  // a different warning at once
    // The pair is compared with the last one recorded, now 3 and 7, so 2 and 5 count as new even
    // within the 100 seconds.
    EXPECT_EQ(report(2, 5), 1u);  // different from the last one recorded
    EXPECT_EQ(report(0, 0), 0u);
    // 99 ticks leave 1 of the 100, so the repeat is still held back. That refused repeat does not
    // restart the count: a single further tick is enough.
    for (int s = 0; s < 99; ++s) state.panel.secondTick();
    EXPECT_EQ(report(2, 5), 0u);
    EXPECT_EQ(report(0, 0), 0u);
    state.panel.secondTick();
    EXPECT_EQ(report(2, 5), 1u);
    EXPECT_EQ(ui.shutdowns.back(), (std::pair<int, int> {2, 5}));
    EXPECT_EQ(report(3, 0), 0u);  // a node without a warning number records nothing
    // The report without a warning number also leaves the last recorded node alone.
    EXPECT_EQ(state.panel.lastRecordedNode.load(), 2);
}

TEST_F(StatusRefreshTest, DefaultsDipswitchRequestIsDroppedOnceDismissed)
{
    settle();
    set(FieldId::DryerModeFlags, 0x20);
    receive();
    EXPECT_EQ(state.panel.defaultsSwitchRequest.load(), 1);
    EXPECT_TRUE(ui.invalidated(W::DryerRightStatusBar));

    set(FieldId::DryerModeFlags, 0x00);
    receive();
    EXPECT_EQ(state.panel.defaultsSwitchRequest.load(), 0);

    // 0x60 below sets bit 5 again, but after the dismissal it must not bring the request back.
    state.panel.defaultsWarningDismissed = 1;
    set(FieldId::DryerModeFlags, 0x60);
    receive();
    EXPECT_EQ(state.panel.defaultsSwitchRequest.load(), 0);
}

TEST_F(StatusRefreshTest, ViewAndUnitsByte)
{
    settle();
    set(FieldId::ViewAndSelectFlags, 0x80);
    receive();
    EXPECT_EQ(state.panel.metricUnits.load(), 1);
    EXPECT_EQ(ui.viewsApplied, 0);
    set(FieldId::ViewAndSelectFlags, 0xC0);
    receive();
    // 0x80 to 0xC0 sets bit 6 and applies the view once. 0xC0 to 0x40 moves bit 7 alone, which
    // changes the units and not the view.
    EXPECT_EQ(ui.viewsApplied, 1);
    EXPECT_EQ(state.panel.lastViewBits.load(), 0xC0);
    set(FieldId::ViewAndSelectFlags, 0x40);
    receive();
    EXPECT_EQ(state.panel.metricUnits.load(), 0);
    EXPECT_EQ(ui.viewsApplied, 0);
}

TEST_F(StatusRefreshTest, PendingViewFlagsRepaintTheSetupScreensUntilEchoed)
{
    settle();
    ASSERT_TRUE(queueWrite(state, CommandId::SetViewAndSelectFlags, 0x28));
    const std::vector<Invalidation> setupScreens {{W::ContinuousFlowSetup, std::nullopt, E}, {W::StagedBatchSetup, std::nullopt, E}};
    receive();
    EXPECT_EQ(ui.invalidations, setupScreens);
    // The frame has not changed, yet the screens are repainted again: the pending flag causes it,
    // not a new value.
    receive();
    EXPECT_EQ(ui.invalidations, setupScreens);
    set(FieldId::ViewAndSelectFlags, 0x28);
    receive();
    EXPECT_FALSE(isPending(state, CommandId::SetViewAndSelectFlags));
    // The repaint is checked one frame after the echo, when the flag is already down as the
    // refresh begins.
    receive();
    EXPECT_TRUE(ui.invalidations.empty());
}

TEST_F(StatusRefreshTest, DryingModeAppliesTheViewAndLocksMiscForTimeOnlyBatches)
{
    set(FieldId::DryingCriteriaFlags, 0x10);  // TIME only
    settle();
    set(FieldId::DryingMode, 1);
    receive();
    EXPECT_EQ(ui.viewsApplied, 1);
    EXPECT_EQ(ui.batchButtonUpdates, 1);
    EXPECT_EQ(state.panel.miscButtonLock.load(), 1);
    EXPECT_EQ(ui.invalidations, (std::vector<Invalidation> {{W::BatchDrying, std::nullopt, E}, {W::SetupSelection, std::nullopt, E}}));

    // This stops applyView alone; the batch buttons and the lock still follow the mode.
    state.panel.viewApplyEnabled = 0;
    set(FieldId::DryingMode, 0);
    receive();
    EXPECT_EQ(ui.viewsApplied, 0);
    EXPECT_EQ(ui.batchButtonUpdates, 1);
    EXPECT_EQ(state.panel.miscButtonLock.load(), 0);
}

TEST_F(StatusRefreshTest, MiscButtonLockFormulas)
{
    struct Case {
        int mode, criteria, switches;
        FieldId changed;
        int lock;
    };
    // Only mode 1 locks. With criteria 0x10 it locks even when the switches are 0, with 0x30
    // switch bit 1 decides, and with 0x50 it stays open although that bit is set.
    for (const Case& c : {Case {1, 0x30, 0x02, FieldId::MoistureControlType, 1}, Case {1, 0x30, 0x00, FieldId::MoistureControlType, 0},
                          Case {0, 0x10, 0x02, FieldId::MoistureControlType, 0}, Case {1, 0x10, 0x00, FieldId::MoistureControlType, 1},
                          Case {1, 0x10, 0x02, FieldId::DryingCriteriaFlags, 1}, Case {1, 0x50, 0x02, FieldId::DryingCriteriaFlags, 0},
                          Case {0, 0x10, 0x00, FieldId::DryingCriteriaFlags, 0}}) {
        frame.fill(0);
        set(FieldId::DryingMode, c.mode);
        set(FieldId::DryingCriteriaFlags, c.changed == FieldId::DryingCriteriaFlags ? 0x00 : c.criteria);
        set(FieldId::MoistureControlType, c.changed == FieldId::MoistureControlType ? 0xFF : c.switches);
        receive();
        // 7 is neither result, so a lock of 0 or 1 proves that this frame wrote it.
        state.panel.miscButtonLock = 7;
        state.panel.meterSwitchChanged = 0;
        set(c.changed, c.changed == FieldId::MoistureControlType ? c.switches : c.criteria);
        receive();
        EXPECT_EQ(state.panel.miscButtonLock.load(), c.lock) << c.mode << " " << c.criteria << " " << c.switches;
        EXPECT_EQ(state.panel.meterSwitchChanged.load(), c.changed == FieldId::MoistureControlType ? 1 : 0);
    }
}
