/*
 * Runs the simulated dryer on simulated time and judges it by the frame image, the same bytes the
 * panel would read. The tests act on the model in two ways: applyRecord() writes bytes at an
 * offset as the panel's command frames do, and handle() takes a line of text as an operator would
 * type it. Some effects are in the image at once, while timers, temperatures and phases move on
 * with advance(), so tests call seconds() before they look at those.
 */
#include "dryer_model.h"
#include "link/field_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

using namespace dryersim;
using pelarin::link::FieldId;
using namespace std::chrono_literals;

namespace {

class DryerModelTest : public ::testing::Test {
protected:
    // The image comes before the model because the model's constructor is given it.
    FrameImage image {};
    DryerModel model {7, image};

    std::int64_t get(FieldId id) const { return pelarin::link::readField(image.data(), id); }
    void seconds(int n)
    {
        // One second is ten steps of 100 ms, so seconds(3) makes 30 calls and takes no real time.
        for (int i = 0; i < n * 10; ++i) model.advance(image, 100ms);
    }
    void write(FieldId id, std::int64_t value)
    {
        std::uint8_t bytes[8];
        // ASSERT_TRUE in a helper leaves the helper, not the test: a value that does not fit is
        // reported and no record is applied.
        ASSERT_TRUE(pelarin::link::encodeField(id, value, bytes));
        const auto& f = pelarin::link::fieldInfo(id);
        model.applyRecord(image, f.offset, std::span<const std::uint8_t>(bytes, f.size));
    }
    std::string command(const std::string& line)
    {
        std::ostringstream out;
        // True means the model knows the command, not that it obeyed; a refusal also returns true,
        // with a reply that begins with "error:".
        EXPECT_TRUE(model.handle(splitWords(line), out)) << line;
        return out.str();
    }
};

}  // namespace

TEST(DryerModelSeed, SameSeedSameDryer)
{
    FrameImage a {}, b {}, c {};
    DryerModel first(11, a), second(11, b), other(12, c);
    // 3000 steps of 100 ms are five simulated minutes, enough for another seed to show in the
    // image.
    for (int step = 0; step < 3000; ++step) {
        first.advance(a, 100ms);
        second.advance(b, 100ms);
        other.advance(c, 100ms);
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(DryerModelTest, ARunningDryerHoldsItsPlenumsWhileTheBurnersCycle)
{
    int highFireChanges = 0;
    bool wasHigh = (get(FieldId::BurnerState1) & 0x04) != 0;
    bool loadRunSeen = false;
    // Starts at 15 minutes and falls with the lowest load timer seen during a fill; the check
    // after the loop wants it more than 30 seconds lower.
    std::int64_t lowestFillTime = 15 * 60;
    const auto bushelsBefore = get(FieldId::TotalBushels);
    for (int s = 0; s < 600; ++s) {
        seconds(1);
        // Bit 0x04 is high fire. Counting its changes shows that the burner cycles and does not
        // stay on one level.
        const bool high = (get(FieldId::BurnerState1) & 0x04) != 0;
        highFireChanges += high != wasHigh;
        wasHigh = high;
        ASSERT_NEAR(get(FieldId::PlenumTemp1), 200, 25) << "second " << s;
        ASSERT_NEAR(get(FieldId::PlenumTemp2), 190, 25) << "second " << s;
        ASSERT_EQ(get(FieldId::BurnerState1) & 0x03, 0x03);  // fan running, burner firing
        // The raw value is in tenths, so the limits are 10.0 and 25.0.
        ASSERT_GE(get(FieldId::MoistureOut), 100);
        ASSERT_LE(get(FieldId::MoistureOut), 250);
        if ((get(FieldId::MotorFlags) & 0x80) != 0) {
            loadRunSeen = true;
            lowestFillTime = std::min(lowestFillTime, get(FieldId::LoadTimer));
            EXPECT_EQ(get(FieldId::LoadStatusFlags) & 0x01, 1);
            // Bit 0x80 of these flags is set while the dryer is not loading, so it has to be clear
            // during a fill.
            EXPECT_EQ(get(FieldId::LoadUnloadFlags) & 0x80, 0);
        }
    }
    EXPECT_GE(highFireChanges, 4);
    EXPECT_TRUE(loadRunSeen);
    EXPECT_LT(lowestFillTime, 15 * 60 - 30);
    EXPECT_EQ(get(FieldId::LoadUnloadFlags) & 0x40, 0x40);
    EXPECT_GT(get(FieldId::BushelsPerHour), 0);
    // The counter grows by the bushels per hour every second, in 1/3600 bushel.
    EXPECT_GT(get(FieldId::TotalBushels) - bushelsBefore, 600 * 100);
    EXPECT_LT(get(FieldId::McAutoMinutes), 30);
}

TEST_F(DryerModelTest, AWrittenSetpointIsEchoedAndHeld)
{
    // Low byte first: 0x0104 is 260.
    const std::uint8_t bytes[] {0x04, 0x01};  // 260 °F
    model.applyRecord(image, 69, bytes);
    EXPECT_EQ(get(FieldId::PlenumSetpoint1), 260);
    // The plenum needs time to climb from around 200; five minutes must bring it within 25 degrees
    // of the new setpoint.
    seconds(300);
    EXPECT_NEAR(get(FieldId::PlenumTemp1), 260, 25);
}

TEST_F(DryerModelTest, ReloadSetsTheRemainingTime)
{
    command("mode batch");
    // The fill lasts about 60 seconds, and the dry timer has to be running for the countdown
    // below.
    seconds(61);  // past the fill
    write(FieldId::DryTimer, 45 * 60);
    EXPECT_EQ(get(FieldId::DryTimer), 45 * 60);
    seconds(3);
    EXPECT_EQ(get(FieldId::DryTimer), 45 * 60 - 3);
}

TEST_F(DryerModelTest, CounterResetBitHoldsTheCounterAtZero)
{
    seconds(5);
    ASSERT_GT(get(FieldId::TotalBushels), 0);
    write(FieldId::MeterCommandBits, 0x08);
    // No time has passed since the write: the bit clears the counter as the record is applied, and
    // then holds it until it is written back to 0.
    EXPECT_EQ(get(FieldId::TotalBushels), 0);
    seconds(5);
    EXPECT_EQ(get(FieldId::TotalBushels), 0);
    write(FieldId::MeterCommandBits, 0x00);
    seconds(5);
    EXPECT_GT(get(FieldId::TotalBushels), 0);
}

TEST_F(DryerModelTest, SaveAndRestoreTheUserSettings)
{
    write(FieldId::ViewAndSelectFlags, 0x22);  // save
    // Bit 0x02 asks for a save and 0x01 for a restore. The model clears either one when it has
    // acted, while 0x20 stays as written.
    EXPECT_EQ(get(FieldId::ViewAndSelectFlags), 0x20);
    write(FieldId::PlenumSetpoint1, 150);
    write(FieldId::MoistureSetpoint, 170);
    write(FieldId::ViewAndSelectFlags, 0x21);  // restore
    EXPECT_EQ(get(FieldId::ViewAndSelectFlags), 0x20);
    // The restore brings back the 200 and 155 in force at the save, not the 150 and 170 written
    // since.
    EXPECT_EQ(get(FieldId::PlenumSetpoint1), 200);
    EXPECT_EQ(get(FieldId::MoistureSetpoint), 155);
}

TEST_F(DryerModelTest, StopCoolsDownThenStartLightsTheBurnersOneAfterAnother)
{
    EXPECT_EQ(command("stop"), "ok cooling down\n");
    seconds(1);
    // The mask takes two bits together: 0x40, set in a running dryer, must be gone and 0x02, set
    // during the cool-down, must be there.
    EXPECT_EQ(get(FieldId::DryerModeFlags) & 0x42, 0x02);
    EXPECT_EQ(get(FieldId::DryerRunState) & 0x03, 1) << "the panel reads 1 as cooling down";
    EXPECT_EQ(get(FieldId::BurnerState1), 0x01);  // fan on, burner out
    EXPECT_EQ(get(FieldId::LoadUnloadFlags2) & 0x01, 0);
    const auto before = get(FieldId::CoolDown);
    seconds(10);
    EXPECT_EQ(get(FieldId::CoolDown), before - 10);
    // With the 11 seconds before it this outlasts the cool-down, after which the fan stops too and
    // the plenum has cooled.
    seconds(600);
    EXPECT_EQ(get(FieldId::CoolDown), 0);
    EXPECT_EQ(get(FieldId::DryerRunState), 0);
    EXPECT_EQ(get(FieldId::DryerModeFlags) & 0x02, 0);
    EXPECT_EQ(get(FieldId::BurnerState1), 0);
    EXPECT_LT(get(FieldId::PlenumTemp1), 100);

    command("start");
    seconds(2);
    EXPECT_EQ(get(FieldId::DryerModeFlags) & 0x40, 0x40);
    EXPECT_EQ(get(FieldId::BurnerFlags1) & 0x01, 0x01);  // purging
    EXPECT_EQ(get(FieldId::BurnerState2), 0);           // waits for the fan delay
    seconds(15);
    EXPECT_EQ(get(FieldId::BurnerState1) & 0x03, 0x03);
    // Only the fan bit is asked of burner 2, which starts later and may not be firing yet.
    EXPECT_EQ(get(FieldId::BurnerState2) & 0x01, 0x01);
}

TEST_F(DryerModelTest, BatchPhasesRunTheirTimersAndCountTheBatch)
{
    using Phase = DryerModel::BatchPhase;
    // The loop variable hides the fixture's seconds() inside the loop. The short presets make the
    // four phases after the fill 5 + 3 + 4 + 6 = 18 seconds long.
    for (auto [preset, seconds] : {std::pair {FieldId::DryTimerPreset, 5}, std::pair {FieldId::LoHeatTimerPreset, 3},
                                   std::pair {FieldId::CoolTimerPreset, 4}, std::pair {FieldId::UnloadTimerPreset, 6}})
        write(preset, seconds);
    command("mode batch");
    seconds(1);
    // Each entry is a phase and the seconds spent in it, beginning with the phase the batch is in
    // now.
    std::vector<std::pair<Phase, int>> phases {{model.batchPhase(), 0}};
    bool heatedInCool = false;
    bool unloadedOutsideUnload = false;
    // Six entries are one full round and the start of the next fill; the second condition ends the
    // loop if the first fill does not.
    while (phases.size() < 6 && phases.front().second < 200) {
        seconds(1);
        // The second in which a phase is first seen counts towards it, which is why the final fill
        // has 1 and not 0.
        if (model.batchPhase() != phases.back().first) phases.push_back({model.batchPhase(), 0});
        ++phases.back().second;
        heatedInCool |= model.batchPhase() == Phase::Cool && (get(FieldId::BurnerState1) & 0x02) != 0;
        unloadedOutsideUnload |= model.batchPhase() != Phase::Unload && model.unloading();
    }
    EXPECT_NEAR(phases.front().second, 60, 2);  // the fill, counted from a second in
    // The length of the fill is taken from the run itself, as it is known only to within two
    // seconds; the timed phases must match exactly.
    const std::vector<std::pair<Phase, int>> expected {
        {Phase::Fill, phases.front().second}, {Phase::Dry, 5}, {Phase::LoHeat, 3}, {Phase::Cool, 4}, {Phase::Unload, 6}, {Phase::Fill, 1}};
    EXPECT_EQ(phases, expected);
    EXPECT_FALSE(heatedInCool);
    EXPECT_FALSE(unloadedOutsideUnload);
    EXPECT_EQ(get(FieldId::BatchCount), 1);
}

TEST_F(DryerModelTest, PhaseMovesABatchOnAtOnce)
{
    using Phase = DryerModel::BatchPhase;
    // rfind() with position 0 asks whether the reply begins with the text.
    EXPECT_EQ(command("phase dry").rfind("error:", 0), 0u) << "continuous flow has no phases";
    command("mode batch");
    EXPECT_EQ(command("phase dry"), "ok phase dry\n");
    seconds(2);
    EXPECT_EQ(model.batchPhase(), Phase::Dry);
    EXPECT_EQ(get(FieldId::LoadUnloadFlags) & 0x80, 0x80) << "not loading";
    // The command skips the rest of the fill and starts the dry timer from its preset, so two
    // seconds later two are gone.
    EXPECT_EQ(get(FieldId::DryTimer), get(FieldId::DryTimerPreset) - 2);
    command("phase unload");
    seconds(1);
    EXPECT_TRUE(model.unloading());
    EXPECT_EQ(command("phase soak").rfind("error:", 0), 0u);
}

TEST_F(DryerModelTest, LoadStartsAndEndsAFill)
{
    EXPECT_EQ(command("load on"), "ok load on\n");
    EXPECT_EQ(get(FieldId::LoadUnloadFlags) & 0x80, 0) << "loading";
    // A fill starts its timer at the out-of-grain preset, and the timer then runs down second by
    // second.
    EXPECT_EQ(get(FieldId::LoadTimer), get(FieldId::OutOfGrainPreset));
    seconds(3);
    EXPECT_EQ(get(FieldId::LoadTimer), get(FieldId::OutOfGrainPreset) - 3);
    EXPECT_EQ(command("load off"), "ok load off\n");
    EXPECT_EQ(get(FieldId::LoadUnloadFlags) & 0x80, 0x80);
    command("mode batch");
    // In batch mode the phases decide about loading, so the command is refused.
    EXPECT_EQ(command("load on").rfind("error:", 0), 0u);
}

TEST_F(DryerModelTest, ScenarioCommandsChangeTheFrame)
{
    command("warn 2 7");
    EXPECT_EQ(get(FieldId::ShutdownNodeId), 2);
    EXPECT_EQ(get(FieldId::ShutdownWarningId), 7);
    EXPECT_FALSE(model.running());
    command("warn clear");
    EXPECT_EQ(get(FieldId::ShutdownWarningId), 0);

    const auto flags = get(FieldId::MeterControlFlags);
    EXPECT_EQ(command("knob 70 40 10"), "ok knob 1\n");
    // The knob command flips bit 0x80; the XOR makes the check hold whichever way the bit stood
    // before.
    EXPECT_EQ(get(FieldId::MeterControlFlags), flags ^ 0x80);
    // The first speed is in the lowest byte: 10 * 65536 + 40 * 256 + 70 = 665670.
    EXPECT_EQ(get(FieldId::MeterSpeedValues), 10 << 16 | 40 << 8 | 70);

    command("defaults on");
    EXPECT_EQ(get(FieldId::DryerModeFlags) & 0x20, 0x20);
    command("metric on");
    EXPECT_EQ(get(FieldId::ViewAndSelectFlags) & 0x80, 0x80);
    command("unload off");
    command("start");
    // Unloading that was switched off stays off through a start.
    EXPECT_FALSE(model.unloading());
    EXPECT_EQ(command("get MoistureSetpoint"), "ok MoistureSetpoint 155\n");
    EXPECT_EQ(command("warn 16 1").rfind("error:", 0), 0u);
    EXPECT_EQ(command("get Nothing").rfind("error:", 0), 0u);
    std::ostringstream unknown;
    // handle() is called directly because command() expects true, and false is the answer wanted
    // here.
    EXPECT_FALSE(model.handle(splitWords("dump"), unknown));  // the display node's
}

TEST_F(DryerModelTest, RefusedWritesLeaveTheImageAndAreCounted)
{
    // The record below starts at 69 and is two bytes long, so it is refused because it covers byte
    // 70.
    command("refuse 70");
    const std::uint8_t bytes[] {0x04, 0x01};
    model.applyRecord(image, 69, bytes);
    model.applyRecord(image, 69, bytes);
    EXPECT_EQ(get(FieldId::PlenumSetpoint1), 200);
    EXPECT_EQ(command("records 69"), "ok records 69 applied 0 refused 2\n");
    command("accept all");
    model.applyRecord(image, 69, bytes);
    EXPECT_EQ(get(FieldId::PlenumSetpoint1), 260);
    // Accepting again does not clear the count of refusals.
    EXPECT_EQ(command("records 69"), "ok records 69 applied 1 refused 2\n");
}
