/*
 * Picks the wording of the setup menus' yes/no questions and queues the write that follows a yes.
 * The units switch and the roll reverse option each change one bit of a byte taken from the
 * dryer's state, so the neighbouring bits go back with it. Clearing the batch counter needs no
 * such care and writes a plain 0.
 */
#include "setup/logic/setup_menu_rules.h"

#include "link/command_table.h"
#include "link/field_table.h"
#include "setup/logic/working_copy.h"

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {
constexpr std::uint8_t kMetricBit = 0x80;
constexpr std::uint8_t kReverseBit = 0x10;
}  // namespace

MenuInputs MenuInputs::from(const link::ByteTable& shadow)
{
    auto byte = [&](FieldId f) { return static_cast<std::uint8_t>(link::readField(shadow, f)); };
    return {byte(FieldId::DryerTypeFlags), byte(FieldId::DryingMode), byte(FieldId::SamplerSettings),
            byte(FieldId::PanelSwitches2)};
}

Question unitsQuestion(bool metric)
{
    if (metric) return {"Switch to English Units (Fahrenheit, bushels, etc.)?", "SWITCH TO ENGLISH UNITS OF MEASURE"};
    return {"Switch to Metric (SI) Units (Celsius, metric ton, etc.)?", "SWITCH TO SI UNITS OF MEASURE"};
}

void switchUnits(link::DryerState& state)
{
    // The panel's own flag decides the direction, not the dryer's bit. Both then get the same new
    // value, so they agree afterwards even if they differed before.
    const bool metric = !state.panel.metricUnits.load();
    state.panel.metricUnits.store(metric ? 1 : 0);
    WorkingCopy copy(state);
    copy.take(CommandId::SetViewAndSelectFlags);
    copy.setBits(FieldId::ViewAndSelectFlags, kMetricBit, metric);
    copy.queue(CommandId::SetViewAndSelectFlags);
}

Question meterRollReverseQuestion(const link::DryerState& state)
{
    const std::size_t at = link::fieldInfo(FieldId::MeteringOptions).offset;
    if (startingByte(state, CommandId::SetMeteringOptions, at) & kReverseBit)
        return {"Do you wish to DEACTIVATE the Metering Roll Reverse Option?", kMeterRollReverseCaption};
    return {"Do you wish to ACTIVATE the Metering Roll Reverse Option?", kMeterRollReverseCaption};
}

void toggleMeterRollReverse(link::DryerState& state)
{
    WorkingCopy copy(state);
    copy.take(CommandId::SetMeteringOptions);
    // The bit is read again here instead of being handed over from the question, so the flip
    // applies to the byte as just taken.
    copy.setBits(FieldId::MeteringOptions, kReverseBit, !copy.bit(FieldId::MeteringOptions, kReverseBit));
    copy.queue(CommandId::SetMeteringOptions);
}

void clearBatchCounter(link::DryerState& state) { link::queueWrite(state, CommandId::SetBatchCount, 0); }

}  // namespace pelarin::setup
