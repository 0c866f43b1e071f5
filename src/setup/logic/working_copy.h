#pragma once
// A setup dialog's working copy of the fields it edits. Opening takes each
// field (the value still queued when its command is pending, else the
// dryer's own); the buttons change only the copy; ACCEPT queues every command
// whose bytes changed. The RequestTable is left alone until then, so opening
// a dialog never overwrites a write that is still on its way.

#include "link/command_table.h"
#include "link/dryer_state.h"
#include "link/field_table.h"

#include <array>
#include <cstdint>

namespace pelarin::setup {

// The byte at `offset` of the command's target as an editor starts from it:
// the value still on its way while the command is pending, else the dryer's
// (without the one-shot request bits of a command cleared when sent).
std::uint8_t startingByte(const link::DryerState& state, link::CommandId command, std::size_t offset);

class WorkingCopy {
public:
    explicit WorkingCopy(link::DryerState& state) : state_(state) {}

    // Takes the command's target bytes. A command cleared when sent has no
    // value on its way once sent: it starts from the dryer's, without the
    // one-shot request bits (0 and 1) of ViewAndSelectFlags.
    void take(link::CommandId command);

    std::int64_t read(link::FieldId field) const { return link::readField(bytes_.data(), field); }
    bool write(link::FieldId field, std::int64_t value) { return link::writeField(bytes_.data(), field, value); }
    std::uint8_t byte(std::size_t offset) const { return bytes_[offset]; }
    void setByte(std::size_t offset, std::uint8_t value) { bytes_[offset] = value; }
    // The first byte of a one-byte bit field.
    std::uint8_t bits(link::FieldId field) const { return bytes_[link::fieldInfo(field).offset]; }
    bool bit(link::FieldId field, std::uint8_t mask) const { return (bits(field) & mask) != 0; }
    void setBits(link::FieldId field, std::uint8_t mask, bool on);

    // True when the copy differs from the StatusShadow.
    bool differs(link::CommandId command) const;
    // Queues the command with the copy's bytes now ("raised at once").
    void queue(link::CommandId command);
    // ACCEPT's rule: queues the command when the copy differs from the
    // dryer's value, or when another value of it is still on its way (which
    // the copy then replaces).
    void commit(link::CommandId command);

    link::DryerState& state() { return state_; }
    const link::DryerState& state() const { return state_; }

private:
    link::DryerState& state_;
    std::array<std::uint8_t, link::kFrameDataSize> bytes_ {};
};

}  // namespace pelarin::setup
