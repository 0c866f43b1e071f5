/*
 * Edits the dryer's printer and moisture sampler options in working copies and queues the commands
 * that carry them. The printer half gathers the operator's choices and sends them from accept(),
 * except that print() queues its request straight away. The sampler half queues its one settings
 * byte at each step. In both, open() comes first, because the getters and the read-modify-write
 * steps work on the bytes it takes.
 */
#include "setup/logic/printer_rules.h"

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// Bit 6 of PrinterFlags' second byte, bit 5 of PrinterCommand's.
constexpr std::size_t kFlagsByte = 217;
constexpr std::uint8_t kDisabledBit = 0x40;
constexpr std::size_t kCommandByte = 219;
constexpr std::uint8_t kPrintBit = 0x20;

// SamplerSettings packs three values: the action in bit 5, the delay in bits 3 and 4, the maximum
// time in bits 1 and 2. The setup menu reads bit 7 of the same byte to decide whether to show the
// sampler.
constexpr int kActionShift = 5, kDelayShift = 3, kMaxTimeShift = 1;
constexpr Stepper kTwoBitStepper {0, 3, StepEnds::Wrap};

}  // namespace

void PrinterRules::open()
{
    for (CommandId c : {CommandId::SetPrinterFlags, CommandId::SetPrinterCommand, CommandId::SetPrinterBinNumber,
                        CommandId::SetGrainType})
        copy_.take(c);
    // The boxes start as opposites, and select() flips both, so only the separate ticks can leave
    // both or neither set.
    disabledBox_ = printerDisabled();
    enabledBox_ = !disabledBox_;
}

void PrinterRules::select()
{
    enabledBox_ = !enabledBox_;
    disabledBox_ = !disabledBox_;
}

int PrinterRules::bin() const { return static_cast<int>(copy_.read(FieldId::PrinterBinNumber)); }
void PrinterRules::binUp() { copy_.write(FieldId::PrinterBinNumber, kBinNumberStepper.up(bin())); }
void PrinterRules::binDown() { copy_.write(FieldId::PrinterBinNumber, kBinNumberStepper.down(bin())); }
int PrinterRules::grainType() const { return static_cast<int>(copy_.read(FieldId::GrainType)); }

void PrinterRules::chooseGrain(int type)
{
    // Any other type is ignored and the earlier choice stays.
    if (type >= 1 && type <= 4) copy_.write(FieldId::GrainType, type);
}

bool PrinterRules::printerDisabled() const { return (copy_.byte(kFlagsByte) & kDisabledBit) != 0; }

void PrinterRules::print(bool enable)
{
    // Without enable the flags byte is neither changed nor queued.
    if (enable) {
        copy_.setByte(kFlagsByte, copy_.byte(kFlagsByte) & ~kDisabledBit);
        copy_.queue(CommandId::SetPrinterFlags);
    }
    copy_.setByte(kCommandByte, copy_.byte(kCommandByte) | kPrintBit);
    copy_.queue(CommandId::SetPrinterCommand);
}

void PrinterRules::accept()
{
    // The comparison is with the dryer's shadow byte, since print() may already have changed the
    // working copy.
    const bool dryerDisabled = (copy_.state().shadowByte(kFlagsByte) & kDisabledBit) != 0;
    if (disabledBox_ != dryerDisabled) {
        const std::uint8_t b = copy_.byte(kFlagsByte);
        copy_.setByte(kFlagsByte, disabledBox_ ? b | kDisabledBit : b & ~kDisabledBit);
        copy_.queue(CommandId::SetPrinterFlags);
    }
    copy_.commit(CommandId::SetGrainType);
    copy_.commit(CommandId::SetPrinterBinNumber);
}

// The sampler.

void SamplerRules::open() { copy_.take(CommandId::SetSamplerSettings); }

int SamplerRules::action() const { return (copy_.bits(FieldId::SamplerSettings) >> kActionShift) & 0x01; }
int SamplerRules::delay() const { return (copy_.bits(FieldId::SamplerSettings) >> kDelayShift) & 0x03; }
int SamplerRules::maxTime() const { return (copy_.bits(FieldId::SamplerSettings) >> kMaxTimeShift) & 0x03; }

// Replaces one packed value and keeps the other bits. With 0xAA the delay is 1; stepping it to 2
// uses m = 0x18, clears to 0xA2 and sets 0x10, giving 0xB2.
void SamplerRules::setField(int shift, std::uint8_t mask, int value)
{
    const auto m = static_cast<std::uint8_t>(mask << shift);
    const std::uint8_t b = copy_.bits(FieldId::SamplerSettings);
    copy_.setByte(link::fieldInfo(FieldId::SamplerSettings).offset, static_cast<std::uint8_t>((b & ~m) | ((value << shift) & m)));
    copy_.queue(CommandId::SetSamplerSettings);
}

void SamplerRules::toggleAction() { setField(kActionShift, 0x01, action() ^ 1); }
void SamplerRules::nextDelay() { setField(kDelayShift, 0x03, kTwoBitStepper.up(delay())); }
void SamplerRules::nextMaxTime() { setField(kMaxTimeShift, 0x03, kTwoBitStepper.up(maxTime())); }

}  // namespace pelarin::setup
