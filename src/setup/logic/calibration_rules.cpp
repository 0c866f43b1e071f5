/*
 * Holds the values behind the calibration dialogs and turns them into text. For both the moisture
 * offsets and the bushel multiplier, open() takes the commands into a working copy, the up and
 * down steps change that copy, and accept() commits it. Live readings and the bushel total come
 * from the byte table passed in, not from the copy. The counter reset bypasses the working copy
 * and queues its write at once.
 */
#include "setup/logic/calibration_rules.h"

#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// This table and kCommands are both indexed by Offset, so their entries must keep the enum's order
// and match each other.
constexpr std::array<FieldId, MoistureCalibrationRules::kOffsets> kFields {
    FieldId::WetMoistureOffset, FieldId::WetTempOffset, FieldId::DryMoistureOffset, FieldId::DryTempOffset};
constexpr std::array<CommandId, MoistureCalibrationRules::kOffsets> kCommands {
    CommandId::SetWetMoistureOffset, CommandId::SetWetTempOffset, CommandId::SetDryMoistureOffset,
    CommandId::SetDryTempOffset};
constexpr std::uint8_t kResetCounterBit = 0x08;  // MeterCommandBits

// Splits a count of tenths without floating point: 153 becomes 15 and 3, shown as 15.3. `picture`
// must hold exactly two int conversions, which is why both parts are cast.
std::string tenths(const char* picture, std::int64_t v)
{
    char text[64];
    std::snprintf(text, sizeof text, picture, static_cast<int>(v / 10), static_cast<int>(v % 10));
    return text;
}

}  // namespace

// The offset is stored in tenths: 12 gives "1.2" and -5 gives "-0.5".
std::string formatOffset(int v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%3.1f", v * 0.1);
    return text;
}

FieldId MoistureCalibrationRules::field(Offset o) { return kFields[static_cast<std::size_t>(o)]; }
CommandId MoistureCalibrationRules::command(Offset o) { return kCommands[static_cast<std::size_t>(o)]; }

void MoistureCalibrationRules::open()
{
    for (CommandId c : kCommands) copy_.take(c);
}

int MoistureCalibrationRules::value(Offset o) const { return static_cast<int>(copy_.read(field(o))); }
// Reads, steps and writes back within the copy, so repeated presses build on each other and
// kOffsetStepper alone sets the step and its limits.
void MoistureCalibrationRules::up(Offset o) { copy_.write(field(o), kOffsetStepper.up(value(o))); }
void MoistureCalibrationRules::down(Offset o) { copy_.write(field(o), kOffsetStepper.down(value(o))); }

void MoistureCalibrationRules::accept()
{
    for (CommandId c : kCommands) copy_.commit(c);
}

MoistureCalibrationRules::Readings MoistureCalibrationRules::readings(const link::ByteTable& shadow)
{
    auto read = [&](FieldId f) { return link::readField(shadow, f); };
    return {tenths("MOISTURE:    %2d.%1d %%", read(FieldId::MoistureIn)),
            tenths("TEMPERATURE: %d.%1d F", read(FieldId::MoistureInTemp)),
            tenths("MOISTURE:    %2d.%1d %%", read(FieldId::MoistureOut)),
            tenths("TEMPERATURE: %d.%1d F", read(FieldId::MoistureOutTemp))};
}

std::string formatMultiplier(int percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "  %d %%", percent);
    return text;
}

void BushelCalibrationRules::open() { copy_.take(CommandId::SetBushelCalibration); }
int BushelCalibrationRules::multiplier() const { return static_cast<int>(copy_.read(FieldId::BushelCalibration)); }
void BushelCalibrationRules::increase() { copy_.write(FieldId::BushelCalibration, kBushelCalibrationStepper.up(multiplier())); }
void BushelCalibrationRules::decrease() { copy_.write(FieldId::BushelCalibration, kBushelCalibrationStepper.down(multiplier())); }
void BushelCalibrationRules::accept() { copy_.commit(CommandId::SetBushelCalibration); }

std::string BushelCalibrationRules::totalText(const link::ByteTable& shadow)
{
    // Whole-number division drops the remainder: a field of 7199 shows 1 and 7200 shows 2.
    return " " + std::to_string(link::readField(shadow, FieldId::TotalBushels) / 3600);
}

void requestBushelCounterReset(link::DryerState& state)
{
    const std::size_t at = link::fieldInfo(FieldId::MeterCommandBits).offset;
    // The other bits share this byte, so the reset bit is added to the current value: 0x41 would
    // be sent as 0x49. Writing the bit alone would clear the rest.
    const std::uint8_t current = startingByte(state, CommandId::SetMeterCommandBits, at);
    link::queueWrite(state, CommandId::SetMeterCommandBits, current | kResetCounterBit);
}

}  // namespace pelarin::setup
