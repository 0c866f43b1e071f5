#pragma once
// " MOISTURE SENSOR CALIBRATION - 13" and " UNLOAD BUSHELS SETUP SCREEN - 17":
// the four sensor offsets, the bushels-per-hour multiplier and the request
// to zero the bushel counter.

#include "setup/logic/stepper.h"
#include "setup/logic/working_copy.h"

#include <array>
#include <string>
#include <string_view>

namespace pelarin::setup {

// Offsets in tenths, -10.0 to 10.0.
std::string formatOffset(int tenths);  // "%3.1f"
inline constexpr Stepper kOffsetStepper {-100, 100, StepEnds::Stop, formatOffset};

class MoistureCalibrationRules {
public:
    enum Offset : int { WetMoisture, WetTemperature, DryMoisture, DryTemperature, kOffsets };

    explicit MoistureCalibrationRules(link::DryerState& state) : copy_(state) {}

    void open();
    int value(Offset offset) const;
    // ">>>" and "<<<".
    void up(Offset offset);
    void down(Offset offset);
    // ACCEPT: the offsets that differ from the dryer's.
    void accept();

    static link::FieldId field(Offset offset);
    static link::CommandId command(Offset offset);

    // The readings painted above the offsets, from the dryer.
    struct Readings {
        std::string wetMoisture, wetTemperature, dryMoisture, dryTemperature;
    };
    static Readings readings(const link::ByteTable& shadow);

private:
    WorkingCopy copy_;
};

inline constexpr std::string_view kCalibrationHelpCaption = "Moisture Sensor Calibration";
inline constexpr std::string_view kCalibrationHelp =
    "To properly calibrate either moisture\nsensor, take several samples of the grain over a\nperiod of time, average "
    "these values and calibrate\nthe sensors accordingly.  For example, if the dryer\nexiting moisture is reported to "
    "be 15.5%% on the\ndryer screen, and the averaged samples gave a\nvalue of 15.0%%, the calibration screen "
    "would\nbe used to enter -0.5%% into the dry moisture\ncalibration offset.  All other calibrations are\nmade "
    "similarly, including the temperatures.\n";

std::string formatMultiplier(int percent);  // "  %d %%"
inline constexpr Stepper kBushelCalibrationStepper {50, 150, StepEnds::Stop, formatMultiplier};

class BushelCalibrationRules {
public:
    explicit BushelCalibrationRules(link::DryerState& state) : copy_(state) {}

    void open();
    int multiplier() const;
    void increase();
    void decrease();
    void accept();

    // " %d" of the counter in whole bushels.
    static std::string totalText(const link::ByteTable& shadow);

private:
    WorkingCopy copy_;
};

// CLEAR's Yes: bit 3 of MeterCommandBits, sent at once; the status refresh
// repeats it until the dryer reports a zero counter.
void requestBushelCounterReset(link::DryerState& state);

inline constexpr std::string_view kClearBushelsQuestion = "Do you wish to ZERO total bushels?";
inline constexpr std::string_view kClearBushelsCaption = " TOTAL BUSHEL COUNTER";
inline constexpr std::string_view kBushelHelpCaption = "BPH Calibration Help";
inline constexpr std::string_view kBushelHelp =
    "Touching the BPH Calibration button will\ndisplay the Unload Bushels Setup screen.\nThe bushel counter can be "
    "cleared by\ntouching the CLEAR button.  However, if\nthe Bushel counter is out of calibration,\nit can be "
    "calibrated by touching the \nINCREASE and DECREASE buttons.\n\nExample: if you ran 1000 bushels \nthrough the "
    "dryer, but the counter reads\n900 bushels, then touch the DECREASE \nbutton until the calibration reads 90%,\nor if "
    "you ran 1000 bushels through the \ndryer, but the counter reads 1100 bushels,\nthen touch the INCREASE button "
    "until the \ncalibration reads 110%\n\nWhen you are finished with the calibration\nor clearing the bushel counter, "
    "touch the \nACCEPT button to return to the Hardware\nSetup Parameter screen.\n";

}  // namespace pelarin::setup
