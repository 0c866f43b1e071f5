/*
 * Checks how a dialog's private copy of dryer settings is filled, edited and sent, and where
 * dialogs are placed. take() fills the copy from the shadow table, or from the request table while
 * that command is still pending; edits stay in the copy until commit() or queue() puts them in the
 * request table and marks the command. The order is therefore take, edit, commit. The last test
 * stands alone and works on plain boxes.
 */
#include "setup/logic/dialog_placement.h"
#include "setup/logic/working_copy.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

class Copy : public ::testing::Test {
protected:
    // shadow() and request() write a table and nothing else. In particular request() does not mark
    // a command as pending; a test that needs a write on its way uses link::queueWrite().
    void shadow(FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); }
    void request(FieldId f, std::int64_t v) { link::writeField(state.request, f, v); }
    std::int64_t requested(FieldId f) { return link::readField(state.request, f); }
    bool pending(CommandId c) { return link::isPending(state, c); }
    // Ends a pending command as the link thread does when the dryer echoes it.
    void echoed(CommandId c) { state.clearFlagIf(link::commandIndex(c), state.flagToken(link::commandIndex(c))); }

    link::DryerState state;
    // Declared after state because it is constructed from it, and members are initialised in order
    // of declaration.
    WorkingCopy copy {state};
};

}  // namespace

TEST_F(Copy, TakesTheDryersValueAndLeavesTheRequestTableAlone)
{
    shadow(FieldId::PlenumSetpoint1, 180);
    request(FieldId::PlenumSetpoint1, 99);  // left from an earlier write that has ended
    copy.take(CommandId::SetPlenumSetpoint1);
    EXPECT_EQ(copy.read(FieldId::PlenumSetpoint1), 180);
    EXPECT_EQ(requested(FieldId::PlenumSetpoint1), 99) << "opening writes nothing";
    EXPECT_FALSE(pending(CommandId::SetPlenumSetpoint1));
}

TEST_F(Copy, StartsFromAWriteStillOnItsWay)
{
    // The dryer still reports 1200 seconds while 2700 are queued. Starting from 1200 would show
    // the operator an old value.
    shadow(FieldId::CoolTimerPreset, 20 * 60);
    link::queueWrite(state, CommandId::SetCoolTimerPreset, 45 * 60);
    copy.take(CommandId::SetCoolTimerPreset);
    EXPECT_EQ(copy.read(FieldId::CoolTimerPreset), 45 * 60);
    EXPECT_EQ(requested(FieldId::CoolTimerPreset), 45 * 60) << "the pending write is not overwritten with the old value";
}

TEST_F(Copy, ViewFlagsStartFromTheDryerWithoutTheOneShotBits)
{
    // 0x3B is 0011 1011; without bits 0 and 1 it leaves 0x38. The 0x00 in the request table is
    // ignored, as no write is pending.
    shadow(FieldId::ViewAndSelectFlags, 0x3B);  // safety bits 3 to 5, save and restore requests
    request(FieldId::ViewAndSelectFlags, 0x00);
    copy.take(CommandId::SetViewAndSelectFlags);
    EXPECT_EQ(copy.bits(FieldId::ViewAndSelectFlags), 0x38);

    // Still on its way, the queued byte is kept as queued, requests and all.
    link::queueWrite(state, CommandId::SetViewAndSelectFlags, 0x42);
    copy.take(CommandId::SetViewAndSelectFlags);
    EXPECT_EQ(copy.bits(FieldId::ViewAndSelectFlags), 0x42);
}

TEST_F(Copy, CommitQueuesWhatChangedOrReplacesWhatIsOnItsWay)
{
    shadow(FieldId::CenterAdjustMode, 0x10);
    shadow(FieldId::DryingCriteriaFlags, 0x20);
    copy.take(CommandId::SetCenterAdjustMode);
    copy.take(CommandId::SetDryingCriteriaFlags);

    copy.commit(CommandId::SetCenterAdjustMode);
    EXPECT_FALSE(pending(CommandId::SetCenterAdjustMode)) << "unchanged: nothing to send";

    // 0x20 with bit 0x10 added is 0x30, which differs from the dryer's byte and is therefore
    // queued.
    copy.setBits(FieldId::DryingCriteriaFlags, 0x10, true);
    copy.commit(CommandId::SetDryingCriteriaFlags);
    EXPECT_TRUE(pending(CommandId::SetDryingCriteriaFlags));
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x30);

    // Changed back to the dryer's value while 0x30 is still on its way: 0x20 replaces it.
    copy.setBits(FieldId::DryingCriteriaFlags, 0x10, false);
    // Comparing with the dryer's value alone would find 0x20 unchanged and queue nothing, and the
    // older 0x30 would still go out. A pending command is therefore a reason to queue as well.
    copy.commit(CommandId::SetDryingCriteriaFlags);
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x20);
    EXPECT_TRUE(pending(CommandId::SetDryingCriteriaFlags));
    echoed(CommandId::SetDryingCriteriaFlags);
}

TEST_F(Copy, TwoByteFieldsGoInTheirOwnByteOrder)
{
    copy.take(CommandId::SetPlenumSetpoint1);
    // 260 is 0x0104 and goes low byte first, 0x04 and then 0x01.
    ASSERT_TRUE(copy.write(FieldId::PlenumSetpoint1, 260));
    copy.queue(CommandId::SetPlenumSetpoint1);
    EXPECT_EQ(state.requestByte(69), 0x04);
    EXPECT_EQ(state.requestByte(70), 0x01);
    EXPECT_FALSE(copy.write(FieldId::StagedBatchTime, 256 * 60)) << "a value the field cannot hold is refused";
}

TEST(DialogPlacement, CentredRaisedAndKeptOnTheScreen)
{
    // A box is x, y, width, height. Centring gives (640 - 420) / 2 = 110 and (475 - 300) / 2 = 87,
    // rounded down. What would leave the screen is pushed back: for the small owner the centred x
    // is 600 + (40 - 200) / 2 = 520, but a width of 200 must end at 640, so x becomes 440.
    struct Case {
        const char* what;
        Box owner;
        int width;
        int height;
        int raise;
        Box placed;
    } cases[] = {
        {"centred over a full screen", {0, 0, 640, 475}, 420, 300, 0, {110, 87, 420, 300}},
        {"20 pixels above centre", {0, 0, 640, 475}, 420, 300, 20, {110, 67, 420, 300}},
        {"never above the top edge", {0, 0, 640, 475}, 420, 470, 20, {110, 0, 420, 470}},
        {"the timer entry over the batch timers panel stays whole",
         {240, 40, 400, 205}, 571, 428, 0, {69, 0, 571, 428}},
        {"a small owner at the bottom right", {600, 440, 40, 40}, 200, 100, 0, {440, 380, 200, 100}},
        {"a dialog larger than the screen is cut to it", {0, 0, 640, 480}, 700, 500, 0, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) EXPECT_EQ(placeOver(c.owner, c.width, c.height, c.raise), c.placed) << c.what;
}
