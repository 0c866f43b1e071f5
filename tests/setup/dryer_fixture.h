#pragma once
// A dryer state for the setup screens' rules: set the dryer's fields, see
// what is queued, let the dryer take it, and read the records the next link
// cycle would send.

#include "link/command_table.h"
#include "link/dryer_state.h"
#include "link/field_table.h"
#include "link/frames.h"
#include "link/record_builder.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace pelarin::test {

struct Record {
    int offset;
    std::vector<std::uint8_t> data;
    friend bool operator==(const Record&, const Record&) = default;
};

// How many commands are waiting to be sent.
inline int pendingCount(const link::DryerState& state)
{
    int n = 0;
    for (std::size_t i = 0; i < link::kCommandCount; ++i) n += state.flagToken(i) != 0;
    return n;
}

// The dryer takes every pending write: its bytes into the shadow, the flag cleared.
inline void dryerTakesAll(link::DryerState& state)
{
    for (const link::CommandInfo& c : link::kCommands) {
        const std::size_t i = link::commandIndex(c.id);
        const std::uint8_t token = state.flagToken(i);
        if (!token) continue;
        for (std::size_t b = c.offset; b < c.offset + c.size; ++b) state.setShadowByte(b, state.requestByte(b));
        state.clearFlagIf(i, token);
    }
}

class DryerFixture : public ::testing::Test {
protected:
    void shadow(link::FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); }
    std::int64_t shadowValue(link::FieldId f) { return link::readField(state.shadow, f); }
    std::int64_t requested(link::FieldId f) { return link::readField(state.request, f); }
    bool pending(link::CommandId c) { return link::isPending(state, c); }
    int pendingCount() { return test::pendingCount(state); }
    void dryerTakesAll() { test::dryerTakesAll(state); }
    // The records of the next link cycle (the builder ends the commands cleared when sent).
    std::vector<Record> nextFrame()
    {
        std::array<std::uint8_t, link::kCommandFrameCapacity> frame {};
        std::vector<Record> records;
        link::RecordBuilder builder(state);
        if (!builder.build(frame.data())) return records;
        std::size_t at = 2;
        for (int r = 0; r < frame[1]; ++r) {
            const int offset = frame[at] << 8 | frame[at + 1];
            const std::size_t n = frame[at + 2];
            records.push_back({offset, std::vector<std::uint8_t>(frame.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                                                 frame.begin() + static_cast<std::ptrdiff_t>(at + 3 + n))});
            at += 3 + n;
        }
        return records;
    }

    link::DryerState state;
};

}  // namespace pelarin::test
