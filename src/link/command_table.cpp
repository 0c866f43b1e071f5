/*
 * Queues setting writes for the link thread: value bytes go into the RequestTable, then the
 * command's flag is raised. queueWrite turns a number into bytes and passes them to queueBytes,
 * which checks source and size before it stores any. The remaining functions raise or read a flag
 * and look a command up by exact name.
 */
#include "link/command_table.h"

namespace pelarin::link {

bool queueWrite(DryerState& state, CommandId id, std::int64_t value)
{
    const CommandInfo& c = commandInfo(id);
    std::uint8_t bytes[8];
    if (const auto field = targetField(id)) {
        if (!encodeField(*field, value, bytes)) return false;
    } else if (c.source == Source::Request && c.size == 1 && value >= 0 && value <= 0xFF) {
        bytes[0] = static_cast<std::uint8_t>(value);
    } else {
        return false;
    }
    return queueBytes(state, id, std::span<const std::uint8_t>(bytes, c.size));
}

bool queueBytes(DryerState& state, CommandId id, std::span<const std::uint8_t> bytes)
{
    const CommandInfo& c = commandInfo(id);
    if (c.source != Source::Request || bytes.size() != c.size) return false;
    // The target is consecutive bytes: SetClock, offset 53 and size 5, fills 53 to 57.
    for (std::size_t i = 0; i < bytes.size(); ++i) state.setRequestByte(c.offset + i, bytes[i]);
    state.raiseFlag(commandIndex(id));
    return true;
}

void raise(DryerState& state, CommandId id) { state.raiseFlag(commandIndex(id)); }

bool isPending(const DryerState& state, CommandId id) { return state.flagToken(commandIndex(id)) != 0; }

std::optional<CommandId> findCommand(std::string_view name)
{
    for (const CommandInfo& c : kCommands) {
        if (c.name == name) return c.id;
    }
    return std::nullopt;
}

}  // namespace pelarin::link
