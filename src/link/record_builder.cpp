#include "link/record_builder.h"

#include "link/command_table.h"

namespace pelarin::link {

namespace {

// Bits 0 and 1 of ViewAndSelectFlags ask the dryer once to restore or save its settings.
constexpr std::uint8_t kOneShotBits = 0x03;

}  // namespace

bool RecordBuilder::build(std::uint8_t* frame)
{
    std::size_t pos = kRecordStart;
    std::uint8_t records = 0;
    for (const CommandInfo& c : kCommands) {
        const std::size_t i = commandIndex(c.id);
        const std::uint8_t token = state_.flagToken(i);
        if (token == 0) continue;
        // Every record after SetClock is at most 7 bytes, so none ends beyond
        // the capacity; the rest wait for a later cycle with their flags set.
        if (pos >= kRecordLimit && !c.packAlways) continue;

        frame[pos] = static_cast<std::uint8_t>(c.offset >> 8);
        frame[pos + 1] = static_cast<std::uint8_t>(c.offset & 0xFF);
        frame[pos + 2] = c.size;
        const ByteTable& from = c.source == Source::Shadow ? state_.shadow : state_.request;
        const std::size_t at = c.source == Source::Shadow ? c.sourceOffset : c.offset;
        for (std::size_t b = 0; b < c.size; ++b) frame[pos + 3 + b] = from[at + b].load(std::memory_order_relaxed);
        pos += 3u + c.size;
        ++records;

        if (c.ending == Ending::SentOneShotBits) {
            // Only the bits just sent: one the screen set meanwhile goes next cycle.
            const std::uint8_t sent = frame[pos - 1] & kOneShotBits;
            state_.request[c.offset].fetch_and(static_cast<std::uint8_t>(~sent), std::memory_order_relaxed);
        }
        if (c.ending == Ending::Sent || c.ending == Ending::SentOneShotBits) state_.clearFlagIf(i, token);
    }
    frame[0] = static_cast<std::uint8_t>(pos + 2);
    frame[1] = records;
    return records > 0;
}

}  // namespace pelarin::link
