#pragma once
// Typed reads of StatusShadow fields for the status display.

#include "link/dryer_state.h"
#include "link/field_table.h"

#include <cstdint>

namespace pelarin::status {

inline std::uint8_t byteOf(const link::DryerState& state, link::FieldId field)
{
    return static_cast<std::uint8_t>(link::readField(state.shadow, field));
}

inline std::uint16_t wordOf(const link::DryerState& state, link::FieldId field)
{
    return static_cast<std::uint16_t>(link::readField(state.shadow, field));
}

// A temperature as the signed 16-bit value the dryer sends, also where the
// frame calls the field unsigned: 0xFFF6 is -10, as every other screen shows it.
inline std::int16_t temperatureOf(const link::DryerState& state, link::FieldId field)
{
    return static_cast<std::int16_t>(wordOf(state, field));
}

inline std::uint8_t shadowByte(const link::DryerState& state, std::size_t offset) { return state.shadowByte(offset); }

// The same from a snapshot: a panel that reads several fields takes one
// snapshot and reads them all from it, so they come from one frame.
inline std::uint8_t byteOf(const link::ShadowSnapshot& snap, link::FieldId field)
{
    return static_cast<std::uint8_t>(link::readField(snap, field));
}

inline std::uint16_t wordOf(const link::ShadowSnapshot& snap, link::FieldId field)
{
    return static_cast<std::uint16_t>(link::readField(snap, field));
}

inline std::int16_t temperatureOf(const link::ShadowSnapshot& snap, link::FieldId field)
{
    return static_cast<std::int16_t>(wordOf(snap, field));
}

inline bool metricUnits(const link::DryerState& state) { return state.panel.metricUnits.load(std::memory_order_relaxed) != 0; }

}  // namespace pelarin::status
