/*
 * Edits four bracket bytes in a working copy and formats them as a symmetrical table around a
 * setpoint and a middle speed. open() takes the bytes and fixes whether they mean moisture or
 * temperature, which then decides the button limits, the defaults and the units in view(). The
 * selected pair decides which byte an INC or DEC changes. Setpoint and middle speed come from the
 * shadow and are not edited.
 */
#include "setup/logic/five_speed_rules.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

constexpr CommandId kBracketCommands[] {CommandId::SetMcBracket0, CommandId::SetMcBracket1, CommandId::SetMcBracket2,
                                        CommandId::SetMcBracket3};

// The brackets are consecutive bytes of one field: 0 and 1 are the outer and inner limit, 2 and 3
// the outer and inner speed offset. There is no range check, so index must be 0 to 3.
std::size_t bracketOffset(int index) { return link::fieldInfo(FieldId::McBracketSettings).offset + index; }

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

}  // namespace

void FiveSpeedRules::open(int scheme)
{
    for (CommandId c : kBracketCommands) copy_.take(c);
    moisture_ = (scheme & 0x07) == 4;
}

int FiveSpeedRules::bracket(int index) const { return copy_.byte(bracketOffset(index)); }

void FiveSpeedRules::setBracket(int index, int value) { copy_.setByte(bracketOffset(index), static_cast<std::uint8_t>(value)); }

void FiveSpeedRules::leftInc()
{
    if (pair_ == Pair::Outer) {
        // Moisture limits count tenths of a percent, temperature limits whole degrees: 30 is 3.0 %
        // and 5 is 5 °F. The inner limit may rise to equal the outer one but not pass it.
        if (bracket(0) < (moisture_ ? 30 : 5)) setBracket(0, bracket(0) + 1);
    } else if (bracket(1) < bracket(0) && bracket(1) < (moisture_ ? 6 : 2)) {
        setBracket(1, bracket(1) + 1);
    }
}

void FiveSpeedRules::leftDec()
{
    if (pair_ == Pair::Outer) {
        // The outer limit stops at the inner one even above its own floor: with an inner limit of
        // 5 in the moisture scheme it stops at 5, not 3.
        if (bracket(0) > bracket(1) && bracket(0) > (moisture_ ? 3 : 2)) setBracket(0, bracket(0) - 1);
    } else if (bracket(1) > 1) {
        setBracket(1, bracket(1) - 1);
    }
}

void FiveSpeedRules::rightInc()
{
    if (pair_ == Pair::Outer) {
        if (bracket(2) < 30) setBracket(2, bracket(2) + 1);
    } else if (bracket(3) <= bracket(2) && bracket(3) < 10) {
        setBracket(3, bracket(3) + 1);
    }
}

void FiveSpeedRules::rightDec()
{
    if (pair_ == Pair::Outer) {
        // Keeps the outer offset at least one step above the inner: with bracket 3 at 3, bracket 2
        // stops at 4.
        if (bracket(2) > bracket(3) + 1 && bracket(2) > 3) setBracket(2, bracket(2) - 1);
    } else if (bracket(3) > 1) {
        setBracket(3, bracket(3) - 1);
    }
}

void FiveSpeedRules::loadDefaults()
{
    // Moisture gets 0.6 % and 0.3 %, temperature 3 and 1 °F; both get speed offsets shown as 60
    // and 30. They stay in the copy until accept().
    setBracket(0, moisture_ ? 6 : 3);
    setBracket(1, moisture_ ? 3 : 1);
    setBracket(2, 6);
    setBracket(3, 3);
}

void FiveSpeedRules::accept()
{
    for (CommandId c : kBracketCommands) copy_.commit(c);
}

FiveSpeedRules::View FiveSpeedRules::view() const
{
    const link::DryerState& s = copy_.state();
    View v;
    v.moisture = moisture_;
    v.selected = pair_;
    const int b0 = bracket(0);
    const int b1 = bracket(1);
    if (moisture_) {
        const auto setpoint = static_cast<int>(link::readField(s.shadow, FieldId::MoistureSetpoint));
        // Tenths are split into whole and fraction: 155 prints as "15.5 %".
        v.limit[kSetpoint] = format("%d.%d %%", setpoint / 10, setpoint % 10);
        v.limit[kPositiveOuter] = format("+%01d.%d %%", b0 / 10, b0 % 10);
        v.limit[kPositiveInner] = format("+%01d.%d %%", b1 / 10, b1 % 10);
        v.limit[kNegativeInner] = format("-%01d.%d %%", b1 / 10, b1 % 10);
        v.limit[kNegativeOuter] = format("-%01d.%d %%", b0 / 10, b0 % 10);
    } else {
        const auto setpoint = static_cast<int>(link::readField(s.shadow, FieldId::GrainTempSetpoint));
        v.limit[kSetpoint] = format("%d \u00B0F", setpoint);
        v.limit[kPositiveOuter] = format("+%01d \u00B0F", b0);
        v.limit[kPositiveInner] = format("+%01d \u00B0F", b1);
        v.limit[kNegativeInner] = format("-%01d \u00B0F", b1);
        v.limit[kNegativeOuter] = format("-%01d \u00B0F", b0);
    }

    // Wetter grain slows the rolls in the moisture scheme; hotter grain speeds them up in the temperature scheme.
    const int med = static_cast<int>(link::readField(s.shadow, FieldId::McSettingsFlags));
    const int b2 = bracket(2);
    const int b3 = bracket(3);
    const int positive = moisture_ ? -1 : 1;
    // Speeds are held in tens. With med 50 and an outer offset of 6, the moisture scheme shows -60
    // and 440 in the positive outer row, +60 and 560 in the negative one. max() holds the result
    // at 0 when the offset exceeds the middle speed.
    auto row = [&](Row r, int offset, int sign) {
        v.offset[r] = format(sign < 0 ? "-%d" : "+%d", offset * 10);
        v.actual[r] = format("%d", std::max(0, (med + sign * offset) * 10));
    };
    row(kPositiveOuter, b2, positive);
    row(kPositiveInner, b3, positive);
    row(kNegativeInner, b3, -positive);
    row(kNegativeOuter, b2, -positive);
    v.offset[kSetpoint] = format("%d", med * 10);
    return v;
}

}  // namespace pelarin::setup
