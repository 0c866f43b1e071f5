// Unload rate limits and the plenum temperature manager.

#include "dryer_fixture.h"
#include "setup/logic/unload_rules.h"

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

// One row of the capacity table: the first three fields describe the dryer, percent is the unload
// rate, and bph is the text expected on the screen.
struct BphCase {
    std::uint8_t dryerType;
    std::uint8_t lengthCode;
    std::uint8_t switches;
    int percent;
    const char* bph;
};

class Bph : public ::testing::TestWithParam<BphCase> {};

// The rules object is built as a member, before SetUp() writes the limits of 80 and 10. A test
// therefore calls open() after its own shadow() calls, so that the rules start from those values.
class UnloadLimits : public test::DryerFixture {
protected:
    void SetUp() override
    {
        shadow(FieldId::MaxUnloadRate, 80);
        shadow(FieldId::MinUnloadRate, 10);
    }
    UnloadParametersRules rules {state};
};

}  // namespace

TEST_P(Bph, EstimateOfTheDryersCapacity)
{
    const BphCase& c = GetParam();
    const UnloadCapacity capacity {c.dryerType, c.lengthCode, c.switches};
    // The result is rounded, not cut: 40 ft at 100 percent is 40 × 140.62021 = 5624.8 and shows as
    // 5625. A fan-only dryer takes a fixed capacity by its length code instead, as in 7000 × 0.80
    // = 5600.
    EXPECT_EQ(formatBushelsPerHour(capacity.bushelsPerHour(c.percent)), c.bph);
}

INSTANTIATE_TEST_SUITE_P(
    ByDryer, Bph,
    ::testing::Values(BphCase {0x00, 6, 0x00, 50, "1406"},   // 20 ft, 7 inch rolls: 20 × 0.5 × 140.62021
                      BphCase {0x00, 6, 0x02, 50, "1296"},   // 4 inch rolls
                      BphCase {0x20, 7, 0x00, 80, "5600"},   // fan-only model 7: 7000 BPH
                      BphCase {0x20, 3, 0x00, 100, "3000"},  // below 4
                      BphCase {0x20, 5, 0x00, 50, "2000"},   // below 6
                      BphCase {0x20, 6, 0x00, 50, "3200"},   // 6400
                      BphCase {0x20, 9, 0x00, 10, "800"},    // 9 and above
                      BphCase {0x80, 14, 0x00, 100, "5625"},  // 40 ft
                      BphCase {0x00, 15, 0x00, 100, "0"}));   // no such length

TEST(UnloadBasis, TextByDryerType)
{
    // The extra parentheses are needed because the commas inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ((UnloadCapacity {0x80, 6, 0}.basisText()), "*Based upon 20ft dryer @ 17.5 RPM.");
    EXPECT_EQ((UnloadCapacity {0xA0, 6, 0}.basisText()), "*Based upon 20ft dryer @ 17.5 RPM.") << "bit 7 first";
    EXPECT_EQ((UnloadCapacity {0x20, 2, 0}.basisText()), "*Based upon 3000 BPH capacity.");
    EXPECT_EQ((UnloadCapacity {0x20, 8, 0}.basisText()), "*Based upon 7000 BPH capacity.");
    EXPECT_EQ((UnloadCapacity {0x00, 6, 0}.basisText()), "");
}

TEST_F(UnloadLimits, TheCrossingQuestionIsAskedOncePerRun)
{
    // The maximum goes 12, 11, 10 against a minimum of 10. A return of true means the question has
    // to be put, and equal limits already count as crossed.
    shadow(FieldId::MaxUnloadRate, 12);
    rules.open();
    EXPECT_FALSE(rules.decreaseMaximum()) << "11 over 10";
    EXPECT_TRUE(rules.decreaseMaximum()) << "10 is not above 10";
    EXPECT_FALSE(rules.decreaseMaximum()) << "asked once";
    rules.open();
    EXPECT_FALSE(rules.increaseMinimum()) << "not again in this run, even after reopening";
}

TEST_F(UnloadLimits, AcceptAsksWheneverTheLimitsCross)
{
    // Equal limits are a crossing from the start, and the step down to 29 against 30 leaves them
    // crossed. acceptNeedsDefaults() gives the same answer twice, so asking does not use it up.
    shadow(FieldId::MaxUnloadRate, 30);
    shadow(FieldId::MinUnloadRate, 30);
    rules.open();
    EXPECT_TRUE(rules.decreaseMaximum());
    // The buttons' question has been asked; ACCEPT's is its own and always asked.
    EXPECT_TRUE(rules.acceptNeedsDefaults());
    EXPECT_TRUE(rules.acceptNeedsDefaults());
    // The defaults replace both values, 80 over 10. Both differ from the dryer's 30, so commit()
    // queues two commands.
    rules.setDefaults();
    EXPECT_FALSE(rules.acceptNeedsDefaults());
    rules.commit();
    EXPECT_EQ(requested(FieldId::MaxUnloadRate), 80);
    EXPECT_EQ(requested(FieldId::MinUnloadRate), 10);
    EXPECT_TRUE(pending(CommandId::SetMaxUnloadRate));
    EXPECT_TRUE(pending(CommandId::SetMinUnloadRate));
}

TEST_F(UnloadLimits, OnlyTheChangedLimitIsSentHighByteFirst)
{
    rules.open();
    rules.increaseMaximum();
    rules.commit();
    EXPECT_TRUE(pending(CommandId::SetMaxUnloadRate));
    EXPECT_FALSE(pending(CommandId::SetMinUnloadRate));
    // The maximum goes from 80 to 81 and travels as two bytes, 0x00 then 81. The frame holds this
    // one record, so the untouched minimum is not sent along.
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{206, {0x00, 81}}}));
}

TEST_F(UnloadLimits, AValueOutOfRangeIsBroughtInAndNeverSentOut)
{
    shadow(FieldId::MaxUnloadRate, 0xFFFF);
    rules.open();
    // One step down from 65535 would still be far out of range. The value is brought to 100
    // instead, and the step is not taken off as well, which would give 99.
    rules.decreaseMaximum();
    EXPECT_EQ(rules.maximum(), 100);
    rules.commit();
    EXPECT_EQ(requested(FieldId::MaxUnloadRate), 100);

    // An untouched minimum of 65535 is not sent back: ACCEPT asks first.
    dryerTakesAll();
    shadow(FieldId::MinUnloadRate, 0xFFFF);
    rules.open();
    rules.decreaseMaximum();
    EXPECT_TRUE(rules.acceptNeedsDefaults()) << "65535 is not below 99";
}

TEST_F(UnloadLimits, ViewShowsPercentAndBph)
{
    // Length code 6 at 50 percent is the first row of the capacity table, so the view must show
    // the same 1406.
    shadow(FieldId::DryerLengthCode, 6);
    shadow(FieldId::MaxUnloadRate, 50);
    rules.open();
    const auto v = rules.view();
    EXPECT_EQ(v.maximumPercent, "50");
    EXPECT_EQ(v.maximumBph, "1406");
    EXPECT_EQ(v.minimumPercent, "10");
}

TEST_F(UnloadLimits, PlenumTempManagerWrapsAndTogglesOnlyItsBits)
{
    PlenumTempManagerRules manager(state);
    // The time index sits from bit 3 up and the step in the low three bits. Both start at an end
    // of their range, so one press wraps each: time 7 goes up to 0, step 0 goes down to 7.
    shadow(FieldId::PlenumTempManager, (7 << 3) | 0);  // 4 HOURS, Select
    manager.open();
    EXPECT_EQ(manager.view().time, "4 HOURS");
    EXPECT_EQ(manager.view().step, "Select");
    manager.increaseTime();
    manager.decreaseStep();
    EXPECT_EQ(manager.view().time, "15 MINUTES");
    EXPECT_EQ(manager.view().step, "25 DEG F");
    EXPECT_FALSE(manager.view().on);
    manager.toggle();
    EXPECT_TRUE(manager.view().on);
    // Turning it on sets bit 7 and leaves the time and step as chosen: 0x80 + 0 + 7 = 0x87.
    EXPECT_EQ(manager.value(), 0x80 | (0 << 3) | 7);
    manager.accept();
    EXPECT_EQ(requested(FieldId::PlenumTempManager), 0x87);

    // Stepped away and back: nothing to send.
    dryerTakesAll();
    // Now the step starts at 7: up wraps to 0 and down wraps back to 7, so the byte equals the
    // dryer's again.
    manager.open();
    manager.increaseStep();
    manager.decreaseStep();
    manager.accept();
    EXPECT_EQ(pendingCount(), 0);
}
