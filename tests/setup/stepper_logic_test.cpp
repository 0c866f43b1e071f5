// The steppers of the setup screens: at their limits, wrapping, and from
// out-of-range values a dryer may report (0xFF, 0xFFFF, 0x8000).

#include "setup/logic/calibration_rules.h"
#include "setup/logic/clock_rules.h"
#include "setup/logic/diagnostics_rules.h"
#include "setup/logic/hardware_rules.h"
#include "setup/logic/printer_rules.h"
#include "setup/logic/stepper.h"
#include "setup/logic/unload_rules.h"

#include <gtest/gtest.h>

using namespace pelarin::setup;

namespace {

// One row of the table: a start value and what one step up and one step down from it must give.
// The start may lie outside the stepper's range.
struct StepCase {
    // Printed with a failed check, as the rows share one test body.
    const char* name;
    const Stepper* stepper;
    int start;
    int up;
    int down;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

}  // namespace

// Both steps begin at the same start value; the second does not continue from the result of the
// first.
TEST_P(Steps, OneStepUpAndOneDown)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(c.stepper->up(c.start), c.up) << c.name;
    EXPECT_EQ(c.stepper->down(c.start), c.down) << c.name;
    // Holds for out-of-range starts too: whatever the dryer reported, one press must bring the
    // value back into the range.
    EXPECT_TRUE(c.stepper->contains(c.stepper->up(c.start))) << c.name << ": a step always lands inside";
    EXPECT_TRUE(c.stepper->contains(c.stepper->down(c.start))) << c.name;
}

// The first group stops at its ends, and a start outside goes to the nearer end whichever button
// is pressed: 0xFFFF on the 0 to 100 unload rate gives 100 both ways, and 0 on the 50 to 150
// multiplier gives 50. The second group wraps, and a start above the range enters at the end the
// direction leads to: bin 0xFF steps up to 0 and down to 99. The length stepper counts table
// positions, so 14 is the entry for 40 ft, not a length.
INSTANTIATE_TEST_SUITE_P(
    SetupScreens, Steps,
    ::testing::Values(
        // Stops at its ends.
        StepCase {"unload rate inside", &kUnloadRateStepper, 50, 51, 49},
        StepCase {"unload rate at 100", &kUnloadRateStepper, 100, 100, 99},
        StepCase {"unload rate at 0", &kUnloadRateStepper, 0, 1, 0},
        StepCase {"unload rate 0xFFFF", &kUnloadRateStepper, 0xFFFF, 100, 100},
        StepCase {"multiplier at 150", &kBushelCalibrationStepper, 150, 150, 149},
        StepCase {"multiplier at 50", &kBushelCalibrationStepper, 50, 51, 50},
        StepCase {"multiplier 0xFF", &kBushelCalibrationStepper, 0xFF, 150, 150},
        StepCase {"multiplier 0", &kBushelCalibrationStepper, 0, 50, 50},
        StepCase {"offset at 100", &kOffsetStepper, 100, 100, 99},
        StepCase {"offset at -100", &kOffsetStepper, -100, -99, -100},
        StepCase {"offset 0x7FFF", &kOffsetStepper, 0x7FFF, 100, 100},
        StepCase {"offset -0x8000", &kOffsetStepper, -0x8000, -100, -100},
        StepCase {"meter minimum at 64", &kMeterMinOutputStepper, 64, 64, 63},
        StepCase {"meter minimum at 0", &kMeterMinOutputStepper, 0, 1, 0},
        StepCase {"meter minimum 0xFF", &kMeterMinOutputStepper, 0xFF, 64, 64},
        StepCase {"meter maximum at 255", &kMeterMaxOutputStepper, 255, 255, 254},
        StepCase {"meter maximum at 165", &kMeterMaxOutputStepper, 165, 166, 165},
        StepCase {"meter maximum 0", &kMeterMaxOutputStepper, 0, 165, 165},
        // Wraps round.
        StepCase {"bin at 99", &kBinNumberStepper, 99, 0, 98},
        StepCase {"bin at 0", &kBinNumberStepper, 0, 1, 99},
        StepCase {"bin 0xFF", &kBinNumberStepper, 0xFF, 0, 99},
        StepCase {"length at 40 ft", &kDryerLengthStepper, 14, 0, 13},
        StepCase {"length 0xFF", &kDryerLengthStepper, 0xFF, 0, 14},
        StepCase {"month", &kMonthStepper, 12, 1, 11},
        StepCase {"day of month", &kDayStepper, 1, 2, 31},
        StepCase {"year", &kYearStepper, 2000, 2001, 2050},
        StepCase {"day of week", &kWeekdayStepper, 6, 0, 5},
        StepCase {"hour", &kHourStepper, 12, 1, 11},
        StepCase {"minute", &kMinuteStepper, 0, 1, 59}));

TEST(StepperTexts, EachScreensFormat)
{
    // Offsets are held in tenths: -100 reads as -10.0 and 5 as 0.5.
    EXPECT_EQ(kOffsetStepper.text(-100), "-10.0");
    EXPECT_EQ(kOffsetStepper.text(5), "0.5");
    EXPECT_EQ(kOffsetStepper.text(0), "0.0");
    // The leading blanks are part of the expected text, here and in the month, weekday and minute
    // texts.
    EXPECT_EQ(kBushelCalibrationStepper.text(96), "  96 %");
    EXPECT_EQ(kBinNumberStepper.text(7), "7");
    EXPECT_EQ(kMonthStepper.text(9), " SEPTEMBER");
    EXPECT_EQ(kWeekdayStepper.text(3), " WEDNESDAY");
    EXPECT_EQ(kMinuteStepper.text(5), " 5");
}
