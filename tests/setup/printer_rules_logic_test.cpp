// The printer and the cycled moisture sampler.

#include "dryer_fixture.h"
#include "setup/logic/printer_rules.h"

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

constexpr std::int64_t kDisabled = 0x4000;  // PrinterFlags: byte 217 bit 6
constexpr std::int64_t kPrint = 0x2000;     // PrinterCommand: byte 219 bit 5

class Printer : public test::DryerFixture {
protected:
    void SetUp() override
    {
        shadow(FieldId::PrinterFlags, 0x0001);
        shadow(FieldId::PrinterBinNumber, 99);
        shadow(FieldId::GrainType, 2);
    }
    // Built before SetUp fills the shadow, so each test calls open() to load the values it set
    // there.
    PrinterRules rules {state};
};

}  // namespace

TEST_F(Printer, BinNumberWraps)
{
    rules.open();
    // From 99 a step up wraps to 0, and a step down from 0 wraps back to 99.
    rules.binUp();
    EXPECT_EQ(rules.bin(), 0);
    rules.binDown();
    EXPECT_EQ(rules.bin(), 99);
    shadow(FieldId::PrinterBinNumber, 200);
    rules.open();
    rules.binDown();
    EXPECT_EQ(rules.bin(), 99) << "out of range: into range at the first step";
}

TEST_F(Printer, SelectTwiceSendsNoFlags)
{
    rules.open();
    EXPECT_TRUE(rules.enabledBox());
    rules.select();
    EXPECT_TRUE(rules.disabledBox());
    rules.select();
    rules.accept();
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(Printer, AcceptGoesByTheDisabledBoxAlone)
{
    rules.open();
    // Ticking the disabled box leaves the enabled box ticked, so the flags go from 0x0001 to
    // 0x4001. The second round clears only 0x4000 again.
    rules.tickDisabled();  // both ticked
    rules.chooseGrain(4);
    rules.accept();
    EXPECT_EQ(requested(FieldId::PrinterFlags), 0x4001);
    EXPECT_TRUE(pending(CommandId::SetPrinterFlags));
    EXPECT_EQ(requested(FieldId::GrainType), 4);
    // The bin number was not touched, so its command must not be queued beside the flags and the
    // grain.
    EXPECT_FALSE(pending(CommandId::SetPrinterBinNumber));

    dryerTakesAll();
    rules.open();
    EXPECT_TRUE(rules.disabledBox());
    rules.tickDisabled();
    rules.accept();
    EXPECT_EQ(requested(FieldId::PrinterFlags), 0x0001);
}

TEST_F(Printer, PrintSendsTheRequestAndNothingElse)
{
    rules.open();
    rules.binUp();
    rules.print(false);
    // The word 0x2000 travels low byte first: 0x00 at offset 218, 0x20 at 219. The bin step made
    // just before is not in the frame.
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{218, {0x00, 0x20}}}));
    EXPECT_EQ(nextFrame(), std::vector<test::Record> {}) << "sent once";

    shadow(FieldId::PrinterFlags, kDisabled);
    rules.open();
    EXPECT_TRUE(rules.printerDisabled());
    rules.print(true);
    // print(true) also clears the disabled bit, here the only flag set, so the flags are requested
    // as 0.
    EXPECT_EQ(requested(FieldId::PrinterFlags), 0);
    EXPECT_EQ(requested(FieldId::PrinterCommand), kPrint);
    EXPECT_FALSE(pending(CommandId::SetPrinterBinNumber));
}

TEST_F(Printer, SamplerSendsEachSelectAtOnce)
{
    shadow(FieldId::SamplerSettings, 0x80 | (3 << 1));
    SamplerRules sampler(state);
    sampler.open();
    for (int i = 0; i < 4; ++i) {
        sampler.nextDelay();
        EXPECT_TRUE(pending(CommandId::SetSamplerSettings));
        // The shift binds before the mask, so this reads bits 3 and 4. Four steps give 1, 2, 3 and
        // 0, which brings the settings byte back to its start.
        EXPECT_EQ(requested(FieldId::SamplerSettings) >> 3 & 0x03, (i + 1) % 4);
        dryerTakesAll();
    }
    EXPECT_EQ(shadowValue(FieldId::SamplerSettings), 0x80 | (3 << 1)) << "back where it started";
    sampler.nextMaxTime();
    EXPECT_EQ(sampler.maxTime(), 0);
    sampler.toggleAction();
    EXPECT_EQ(sampler.action(), 1);
    // The dryer has not taken the max time step yet, so the shadow still holds 3 in bits 1 and 2.
    // The toggle has to build on the pending 0, or this would read 0xA6 and not 0xA0.
    EXPECT_EQ(requested(FieldId::SamplerSettings), 0x80 | 0x20);
}
