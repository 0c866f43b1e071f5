/*
 * Moves setting bytes between the dryer's state and a dialog's private copy. take() fills a
 * command's range from the pending request or the shadow, edits change only that copy, and
 * commit() queues the range if needed. The copy uses the same offsets as the shadow and the
 * request bytes, so a command's offset and size address all three.
 */
#include "setup/logic/working_copy.h"

#include <span>

namespace pelarin::setup {

using link::CommandId;
using link::Ending;

namespace {

constexpr std::uint8_t kOneShotBits = 0x03;

std::uint8_t withoutOneShotBits(CommandId command, std::size_t offset, std::uint8_t b)
{
    const link::CommandInfo& c = link::commandInfo(command);
    // Only the byte at the command's own offset loses the bits, as 0x47 becoming 0x44; later bytes
    // pass unchanged.
    if (c.ending == Ending::SentOneShotBits && offset == c.offset) return static_cast<std::uint8_t>(b & ~kOneShotBits);
    return b;
}

}  // namespace

std::uint8_t startingByte(const link::DryerState& state, CommandId command, std::size_t offset)
{
    if (link::isPending(state, command)) return state.requestByte(offset);
    return withoutOneShotBits(command, offset, state.shadowByte(offset));
}

void WorkingCopy::take(CommandId command)
{
    const link::CommandInfo& c = link::commandInfo(command);
    if (link::isPending(state_, command)) {
        for (std::size_t i = c.offset; i < c.offset + c.size; ++i) bytes_[i] = state_.requestByte(i);
        return;
    }
    // The bytes of one frame: a two-byte setpoint read across a refresh would
    // be a value the dryer never had, and ACCEPT would send it.
    const link::ShadowSnapshot shadow = state_.snapshot();
    for (std::size_t i = c.offset; i < c.offset + c.size; ++i) bytes_[i] = withoutOneShotBits(command, i, shadow.byte(i));
}

void WorkingCopy::setBits(link::FieldId field, std::uint8_t mask, bool on)
{
    std::uint8_t& b = bytes_[link::fieldInfo(field).offset];
    b = on ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

bool WorkingCopy::differs(CommandId command) const
{
    const link::CommandInfo& c = link::commandInfo(command);
    // One snapshot serves the whole comparison, so a refresh midway cannot mix bytes of two
    // frames.
    const link::ShadowSnapshot shadow = state_.snapshot();
    for (std::size_t i = c.offset; i < c.offset + c.size; ++i)
        if (bytes_[i] != shadow.byte(i)) return true;
    return false;
}

void WorkingCopy::queue(CommandId command)
{
    const link::CommandInfo& c = link::commandInfo(command);
    link::queueBytes(state_, command, std::span<const std::uint8_t>(bytes_.data() + c.offset, c.size));
}

void WorkingCopy::commit(CommandId command)
{
    // The pending test matters when an edit is taken back. If the dryer has 80, 90 is queued and
    // the user returns to 80, the copy no longer differs, but without queuing 80 the old 90 would
    // still go out.
    if (differs(command) || link::isPending(state_, command)) queue(command);
}

}  // namespace pelarin::setup
