// Moisture sensor offsets, the bushel multiplier and the counter reset.

#include "dryer_fixture.h"
#include "setup/logic/calibration_rules.h"

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;
using Offset = MoistureCalibrationRules::Offset;

namespace {
class Calibration : public test::DryerFixture {};
}  // namespace

TEST_F(Calibration, OffsetsStopAtTenAndGoOutHighByteFirst)
{
    // Both moisture offsets start at their limits, 100 and -100, so the outward steps below have
    // no effect.
    shadow(FieldId::DryMoistureOffset, 100);
    shadow(FieldId::WetMoistureOffset, -100);
    MoistureCalibrationRules rules(state);
    rules.open();
    rules.up(Offset::DryMoisture);
    rules.down(Offset::WetMoisture);
    rules.accept();
    EXPECT_EQ(pendingCount(), 0) << "at the limits nothing changes";

    rules.down(Offset::DryMoisture);
    rules.up(Offset::WetTemperature);
    rules.down(Offset::DryTemperature);
    rules.accept();
    // Values go out as 16-bit two's complement, so the -1 of the dry temperature is FF FF. Its
    // record comes before that of the wet temperature although it was stepped later: the order of
    // the presses does not decide the order in the frame.
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{232, {0x00, 99}}, {241, {0xFF, 0xFF}}, {243, {0x00, 0x01}}}));
}

TEST_F(Calibration, AnOffsetSteppedAwayAndBackIsNotSent)
{
    shadow(FieldId::WetTempOffset, 7);
    MoistureCalibrationRules rules(state);
    rules.open();
    // The offset goes from 7 to 10 and back. What counts at accept() is the value reached, not
    // that buttons were pressed.
    for (int i = 0; i < 3; ++i) rules.up(Offset::WetTemperature);
    for (int i = 0; i < 3; ++i) rules.down(Offset::WetTemperature);
    rules.accept();
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(Calibration, OffsetsOutOfRangeAreBroughtIn)
{
    shadow(FieldId::DryTempOffset, 0x7FFF);
    MoistureCalibrationRules rules(state);
    rules.open();
    rules.down(Offset::DryTemperature);
    rules.accept();
    // 0x7FFF is 32767; one step down gives 32766, which is then limited to 100. Limiting before
    // the step would have given 99.
    EXPECT_EQ(requested(FieldId::DryTempOffset), 100);
}

TEST_F(Calibration, ReadingsInTenths)
{
    // Moisture is read as unsigned: 0xFFF6 is 65526 and shows as 6552.6, where a signed reading
    // would give -1.0.
    shadow(FieldId::MoistureIn, 0xFFF6);
    shadow(FieldId::MoistureInTemp, 653);
    shadow(FieldId::MoistureOut, 5);
    shadow(FieldId::MoistureOutTemp, 0);
    const auto r = MoistureCalibrationRules::readings(state.shadow);
    EXPECT_EQ(r.wetMoisture, "MOISTURE:    6552.6 %");
    EXPECT_EQ(r.wetTemperature, "TEMPERATURE: 65.3 F");
    EXPECT_EQ(r.dryMoisture, "MOISTURE:     0.5 %");
    EXPECT_EQ(r.dryTemperature, "TEMPERATURE: 0.0 F");
}

TEST_F(Calibration, MultiplierStopsAtItsEnds)
{
    shadow(FieldId::BushelCalibration, 150);
    BushelCalibrationRules rules(state);
    rules.open();
    rules.increase();
    // 150 is the upper end, so increase() leaves it there and the decrease() that follows gives
    // 149.
    EXPECT_EQ(rules.multiplier(), 150);
    rules.decrease();
    rules.accept();
    EXPECT_EQ(requested(FieldId::BushelCalibration), 149);
    EXPECT_TRUE(pending(CommandId::SetBushelCalibration));

    dryerTakesAll();
    // 255 lies above the range. The step down gives 254, which is limited to 150.
    shadow(FieldId::BushelCalibration, 0xFF);
    rules.open();
    rules.decrease();
    EXPECT_EQ(rules.multiplier(), 150);
}

TEST_F(Calibration, TotalInWholeBushels)
{
    // The counter runs at 3600 to the bushel and the division drops the rest: 3599 shows 0, 36000
    // shows 10, and the largest 32-bit count shows 1193046.
    shadow(FieldId::TotalBushels, 3599);
    EXPECT_EQ(BushelCalibrationRules::totalText(state.shadow), " 0");
    shadow(FieldId::TotalBushels, 36000);
    EXPECT_EQ(BushelCalibrationRules::totalText(state.shadow), " 10");
    shadow(FieldId::TotalBushels, 0xFFFFFFFF);
    EXPECT_EQ(BushelCalibrationRules::totalText(state.shadow), " 1193046");
}

TEST_F(Calibration, CounterResetAddsItsBitToTheDriveBits)
{
    shadow(FieldId::MeterCommandBits, 0x02);  // the rolls at their minimum output
    requestBushelCounterReset(state);
    // The reset bit 0x08 joins the 0x02 already set. Sending 0x08 alone would also end the drive
    // at the minimum output.
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x0A);
    EXPECT_TRUE(pending(CommandId::SetMeterCommandBits));
}
