#include "setup/logic/working_copy.h"

#include <span>

namespace pelarin::setup {

using link::CommandId;
using link::Ending;

namespace {
constexpr std::uint8_t kOneShotBits = 0x03;
}

std::uint8_t startingByte(const link::DryerState& state, CommandId command, std::size_t offset)
{
    const link::CommandInfo& c = link::commandInfo(command);
    if (link::isPending(state, command)) return state.requestByte(offset);
    const std::uint8_t b = state.shadowByte(offset);
    if (c.ending == Ending::SentOneShotBits && offset == c.offset) return static_cast<std::uint8_t>(b & ~kOneShotBits);
    return b;
}

void WorkingCopy::take(CommandId command)
{
    const link::CommandInfo& c = link::commandInfo(command);
    for (std::size_t i = c.offset; i < c.offset + c.size; ++i) bytes_[i] = startingByte(state_, command, i);
}

void WorkingCopy::setBits(link::FieldId field, std::uint8_t mask, bool on)
{
    std::uint8_t& b = bytes_[link::fieldInfo(field).offset];
    b = on ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

bool WorkingCopy::differs(CommandId command) const
{
    const link::CommandInfo& c = link::commandInfo(command);
    for (std::size_t i = c.offset; i < c.offset + c.size; ++i)
        if (bytes_[i] != state_.shadowByte(i)) return true;
    return false;
}

void WorkingCopy::queue(CommandId command)
{
    const link::CommandInfo& c = link::commandInfo(command);
    link::queueBytes(state_, command, std::span<const std::uint8_t>(bytes_.data() + c.offset, c.size));
}

void WorkingCopy::commit(CommandId command)
{
    if (differs(command) || link::isPending(state_, command)) queue(command);
}

}  // namespace pelarin::setup
