/*
 * Takes the frames of a RecordBuilder apart again and checks which commands went out, in what
 * order, and whether they are still pending. A command is queued by raising its flag in
 * DryerState, mostly with its data in the request bytes, and build() packs the flagged ones in the
 * order of kCommands until the frame is full. Commands that end by echo stay pending after they
 * are sent. There is no dryer here to echo anything, so tests clear entries of state.pending by
 * hand in its place.
 */
#include "link/command_table.h"
#include "link/record_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

using namespace pelarin::link;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Record {
    std::uint16_t offset;
    Bytes data;
    // Lets whole vectors of records be compared with EXPECT_EQ.
    friend bool operator==(const Record&, const Record&) = default;
};

class RecordBuilderTest : public ::testing::Test {
protected:
    DryerState state;
    RecordBuilder builder {state};
    std::array<std::uint8_t, kCommandFrameCapacity> frame {};

    // Builds one frame and splits it into its records.
    std::vector<Record> build(bool expectRecords = true)
    {
        // The fill overwrites the previous frame, so bytes left from it cannot pass for newly
        // built ones.
        frame.fill(0xEE);
        EXPECT_EQ(builder.build(frame.data()), expectRecords);
        std::vector<Record> records;
        std::size_t pos = kRecordStart;
        for (int r = 0; r < frame[1]; ++r) {
            const std::uint8_t count = frame[pos + 2];
            records.push_back({static_cast<std::uint16_t>(frame[pos] << 8 | frame[pos + 1]),
                               Bytes(frame.begin() + pos + 3, frame.begin() + pos + 3 + count)});
            pos += 3u + count;
        }
        // The length counts the whole frame: the two header bytes, the records, and the two check
        // bytes that follow pos.
        EXPECT_EQ(frame[0], pos + 2) << "length byte";
        return records;
    }

    void raiseAll()
    {
        // Raises the flags without queuing values, so the records carry the zeros of a fresh
        // request table.
        for (const CommandInfo& c : kCommands) raise(state, c.id);
    }
};

}  // namespace

TEST_F(RecordBuilderTest, NoFlagNoRecord)
{
    EXPECT_TRUE(build(false).empty());
    EXPECT_EQ(frame[1], 0);
}

TEST_F(RecordBuilderTest, EachFieldGoesOutInItsOwnByteOrder)
{
    ASSERT_TRUE(queueWrite(state, CommandId::SetPlenumSetpoint1, 180));
    EXPECT_EQ(build(), (std::vector<Record> {{69, {0xB4, 0x00}}}));
    // Two header bytes, a record of 3 + 2 bytes, and two check bytes: 9.
    EXPECT_EQ(frame[0], 2 + 5 + 2);

    // Stands for the echo; otherwise the first setpoint would go out again in the next frame.
    state.pending[commandIndex(CommandId::SetPlenumSetpoint1)] = 0;
    ASSERT_TRUE(queueWrite(state, CommandId::SetPlenumSetpoint2, 260));
    ASSERT_TRUE(queueWrite(state, CommandId::SetMoistureSetpoint, 155));
    ASSERT_TRUE(queueWrite(state, CommandId::ReloadCoolTimer, 20 * 60 + 5));
    // The order is that of the table, not of the calls: the timer was queued last and comes first.
    // Its 1205 seconds travel as 20 minutes and 5 seconds.
    EXPECT_EQ(build(), (std::vector<Record> {{14, {20, 5}}, {67, {0x04, 0x01}}, {199, {0x00, 0x9B}}}));
}

TEST_F(RecordBuilderTest, EchoEndedCommandsStayPendingAndAreSentEveryCycle)
{
    ASSERT_TRUE(queueWrite(state, CommandId::SetGrainTempSetpoint, 110));
    for (int cycle = 0; cycle < 3; ++cycle) EXPECT_EQ(build(), (std::vector<Record> {{149, {110, 0}}}));
    EXPECT_TRUE(isPending(state, CommandId::SetGrainTempSetpoint));
}

TEST_F(RecordBuilderTest, EveryFlagRaisedPacksInTableOrderUntilPosition100)
{
    raiseAll();
    const auto first = build();
    // SetClock starts at 94 and takes 3 + 5 bytes, which brings the position to 102, past the
    // limit for another start. With the check the frame is 104 bytes long.
    ASSERT_EQ(first.size(), 21u);  // commands 1 to 20, then SetClock at position 94
    EXPECT_EQ(first.front().offset, 3);
    EXPECT_EQ(first.back(), (Record {53, Bytes(5, 0)}));
    EXPECT_EQ(frame[0], 104);
    // The clock has no echo to wait for and is done once sent, unlike the setpoint below.
    EXPECT_FALSE(isPending(state, CommandId::SetClock));
    EXPECT_TRUE(isPending(state, CommandId::SetPlenumSetpoint6));
}

TEST_F(RecordBuilderTest, TheRestFollowInLaterFramesNoneLongerThan108Bytes)
{
    raiseAll();
    std::set<std::size_t> sent;
    for (int cycle = 0; cycle < 10 && builder.build(frame.data()); ++cycle) {
        ASSERT_LE(frame[0], kCommandFrameCapacity);
        // Walk the frame alongside the table: records appear in table order.
        std::size_t pos = kRecordStart;
        std::size_t next = 0;
        for (int r = 0; r < frame[1]; ++r) {
            const std::uint16_t offset = static_cast<std::uint16_t>(frame[pos] << 8 | frame[pos + 1]);
            // Skips forward to the next unsent command with this offset and size. As next does not
            // go back within a frame, a record out of table order runs off the end and fails the
            // assertion below.
            while (next < kCommands.size() &&
                   (sent.count(next) || kCommands[next].offset != offset || kCommands[next].size != frame[pos + 2]))
                ++next;
            ASSERT_LT(next, kCommands.size()) << "record at " << offset << " out of table order";
            // A record other than the first has to start below the limit, unless its command is
            // marked to be packed regardless.
            EXPECT_TRUE(r == 0 || pos < kRecordLimit || kCommands[next].packAlways);
            sent.insert(next);
            // The dryer echoes everything it is sent.
            state.pending[next] = 0;
            pos += 3u + frame[pos + 2];
        }
    }
    EXPECT_EQ(sent.size(), kCommandCount);
    EXPECT_FALSE(builder.build(frame.data()));
}

TEST_F(RecordBuilderTest, AFrameNeverExceeds108BytesWhateverIsRaised)
{
    // Without SetClock the first frame runs closest to the limit; the two
    // four-byte records are the longest that may start at position 99.
    for (CommandId skipped : {CommandId::SetClock, CommandId::SetNumFanHeaters, CommandId::SetPlenumSetpoint6}) {
        raiseAll();
        state.pending[commandIndex(skipped)] = 0;
        for (int cycle = 0; cycle < 8 && builder.build(frame.data()); ++cycle) {
            // The longest case is a four-byte record that starts at 99: 99 + 3 + 4 + 2 = 108.
            EXPECT_LE(frame[0], kCommandFrameCapacity);
            for (std::size_t i = 0; i < kCommandCount; ++i) {
                // Ending just every third command leaves a different mix of flags for the next
                // frame, so other record lengths meet the limit.
                if (kCommands[i].ending == Ending::Echo && i % 3 == 0) state.pending[i] = 0;
            }
        }
        for (auto& f : state.pending) f = 0;
    }
}

TEST_F(RecordBuilderTest, ClockGoesOutOncePerRaise)
{
    const std::array<std::uint8_t, 5> now {7, 14, 3, 12, 24};
    ASSERT_TRUE(queueBytes(state, CommandId::SetClock, now));
    EXPECT_EQ(build(), (std::vector<Record> {{53, Bytes(now.begin(), now.end())}}));
    // The first build already ended the command, so the clock needs a new raise to go out again.
    EXPECT_TRUE(build(false).empty());
    ASSERT_TRUE(queueBytes(state, CommandId::SetClock, now));
    EXPECT_EQ(build().size(), 1u);
    EXPECT_FALSE(isPending(state, CommandId::SetClock));
}

TEST_F(RecordBuilderTest, ViewAndSelectFlagsSendsTheOneShotBitsAndKeepsTheOthers)
{
    ASSERT_TRUE(queueWrite(state, CommandId::SetViewAndSelectFlags, 0xC3));
    EXPECT_EQ(build(), (std::vector<Record> {{266, {0xC3}}}));
    // 0xC3 goes out whole, then the one-shot bits 0x03 are dropped from the request, so a later
    // send does not repeat them.
    EXPECT_EQ(state.requestByte(266), 0xC0);
    EXPECT_FALSE(isPending(state, CommandId::SetViewAndSelectFlags));
}

TEST_F(RecordBuilderTest, CopyCommandsSendTheShownValues)
{
    for (std::uint8_t i = 0; i < 4; ++i) state.setShadowByte(155 + i, static_cast<std::uint8_t>(10 + i));
    state.setShadowByte(230, 42);
    raise(state, CommandId::CopyMeterSpeeds);
    raise(state, CommandId::CopyMcSettingsFlags);
    raise(state, CommandId::CopyMeterSpeeds3);
    // The data come from the shadow and not from the request: bytes 155 to 158 go to 159, bytes
    // 156 to 158 to 160, and byte 230 to 161.
    EXPECT_EQ(build(), (std::vector<Record> {{159, {10, 11, 12, 13}}, {161, {42}}, {160, {11, 12, 13}}}));
}

TEST(Queueing, ValuesThatDoNotFitAndCommandsWithoutASingleTargetQueueNothing)
{
    DryerState state;
    // The signed 16-bit setpoint ends at 32767, and 256 minutes do not fit the timer's minute
    // byte.
    EXPECT_FALSE(queueWrite(state, CommandId::SetPlenumSetpoint1, 40000));
    EXPECT_FALSE(queueWrite(state, CommandId::SetDryTimerPreset, 256 * 60));
    EXPECT_FALSE(queueWrite(state, CommandId::SetMeterSpeedValues, 5));
    EXPECT_FALSE(queueWrite(state, CommandId::CopyMeterSpeeds, 5));
    EXPECT_FALSE(queueBytes(state, CommandId::CopyMeterSpeeds3, std::array<std::uint8_t, 3> {1, 2, 3}));
    // The setpoint is two bytes wide, and a queue call with another length is refused whole.
    EXPECT_FALSE(queueBytes(state, CommandId::SetPlenumSetpoint1, std::array<std::uint8_t, 1> {1}));
    for (const CommandInfo& c : kCommands) EXPECT_FALSE(isPending(state, c.id)) << c.name;

    // One byte of a wider field.
    EXPECT_TRUE(queueWrite(state, CommandId::SetMcBracket2, 77));
    EXPECT_EQ(state.requestByte(228), 77);
    EXPECT_TRUE(queueBytes(state, CommandId::SetMeterSpeedValues, std::array<std::uint8_t, 4> {1, 90, 50, 20}));
    // Of the four bytes the first lies in front of this field; the other three are its value, low
    // byte first.
    EXPECT_EQ(readField(state.request, FieldId::MeterSpeedValues), 20 << 16 | 50 << 8 | 90);
}

TEST(PendingFlags, ARaiseAfterTheLinkThreadLookedIsNotLost)
{
    DryerState state;
    const std::size_t i = commandIndex(CommandId::SetPlenumSetpoint1);
    state.raiseFlag(i);
    // The token is the flag's current value, and a further raise changes it. Clearing with an old
    // token therefore does nothing, which keeps a value queued between the look and the clear.
    const std::uint8_t seen = state.flagToken(i);
    state.raiseFlag(i);  // the screen queues a new value meanwhile
    state.clearFlagIf(i, seen);
    EXPECT_NE(state.flagToken(i), 0);
    state.clearFlagIf(i, state.flagToken(i));
    EXPECT_EQ(state.flagToken(i), 0);
    // 600 raises take a one-byte token through its whole range more than twice. It has to step
    // over 0, which means not pending.
    for (int n = 0; n < 600; ++n) {
        state.raiseFlag(i);
        ASSERT_NE(state.flagToken(i), 0);
    }
}
