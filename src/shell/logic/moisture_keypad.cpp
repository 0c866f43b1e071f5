/*
 * Handles moisture setpoints as whole tenths of a percent, from typed digits to the queued write
 * and the displayed text.
 */
#include "shell/logic/moisture_keypad.h"

#include "link/command_table.h"
#include "link/field_table.h"

#include <cstdio>

namespace pelarin::shell {

namespace {

// The picture must take exactly two unsigned values: 125 is passed as 12 and 5.
std::string format(const char* picture, unsigned tenths)
{
    char text[32];
    std::snprintf(text, sizeof text, picture, tenths / 10, tenths % 10);
    return text;
}

}  // namespace

std::string formatMoistureSetpoint(unsigned tenths) { return format("%u.%01u %%", tenths); }

std::string formatMoistureEntry(unsigned tenths) { return format("%02u.%01u %%", tenths); }

std::string outOfRangeText()
{
    return "Enter a moisture setpoint from " + format("%u.%01u", kMoistureSetpointMin) + " % to " +
           format("%u.%01u", kMoistureSetpointMax) + " %.";
}

void MoistureKeypad::digit(unsigned d)
{
    // The loaded setpoint is dropped at the first key. Typing 2, 0, 5 gives 2, 20, 205, which is
    // 20.5 %; another digit would make at least 2050, so 205 stays.
    const unsigned old = started_ ? value_ : 0;
    started_ = true;
    const unsigned next = old * 10 + d % 10;
    value_ = next <= kMoistureEntryMax ? next : old;
}

void MoistureKeypad::erase()
{
    const unsigned old = started_ ? value_ : 0;
    started_ = true;
    value_ = old / 10;
}

bool MoistureKeypad::acceptable() const
{
    // An untouched value passes even when the dryer's own setpoint lies outside the range.
    return !started_ || (value_ >= kMoistureSetpointMin && value_ <= kMoistureSetpointMax);
}

void queueMoistureSetpoint(link::DryerState& state, unsigned tenths)
{
    link::queueWrite(state, link::CommandId::SetMoistureSetpoint, static_cast<std::uint16_t>(tenths));
}

MoistureScreenView moistureScreenView(const link::DryerState& state)
{
    using link::FieldId;
    // While the write is pending the shadow may still hold the old setpoint, so the text comes
    // from the request table instead.
    if (link::isPending(state, link::CommandId::SetMoistureSetpoint)) {
        const auto sent = static_cast<unsigned>(link::readField(state.request, FieldId::MoistureSetpoint));
        return {formatMoistureSetpoint(sent), kWaitingForDryer};
    }
    return {formatMoistureSetpoint(static_cast<unsigned>(link::readShadowField(state, FieldId::MoistureSetpoint))), {}};
}

}  // namespace pelarin::shell
