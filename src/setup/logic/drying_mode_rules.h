#pragma once
// The rules of the three drying mode dialogs: Drying Mode Selection,
// Continuous Flow Setup and Staged Batch Setup. Each works on its own
// working copy; a few buttons queue their field at once, the rest waits for
// ACCEPT. The screens show what view() says and call the buttons' rules.

#include "setup/logic/working_copy.h"

#include <string>
#include <string_view>

namespace pelarin::setup {

// Bits of the fields these dialogs edit.
namespace bits {
inline constexpr std::uint8_t kSchemeMask = 0x07;   // UnloadMode: control scheme
inline constexpr std::uint8_t kAutoControl = 0x80;  // UnloadMode: set for the batch temperature and moisture criteria
inline constexpr std::uint8_t kDualPlenum = 0x02;   // DryingCriteriaFlags
inline constexpr std::uint8_t kModeChosen = 0x08;   // DryingCriteriaFlags: cleared by both mode buttons
inline constexpr std::uint8_t kTime = 0x10;         // DryingCriteriaFlags criteria
inline constexpr std::uint8_t kTemperature = 0x20;
inline constexpr std::uint8_t kMoisture = 0x40;
inline constexpr std::uint8_t kUpperSensorOff = 0x01;  // CenterAdjustMode
inline constexpr std::uint8_t kFullHeat = 0x10;        // CenterAdjustMode heat options
inline constexpr std::uint8_t kTwoThirdsHeat = 0x20;
inline constexpr std::uint8_t kHalfHeat = 0x40;
inline constexpr std::uint8_t kAutoCentering = 0x80;
inline constexpr std::uint8_t kMaxTimeCheck = 0x08;  // ViewAndSelectFlags
inline constexpr std::uint8_t kMaxTempCheck = 0x10;
inline constexpr std::uint8_t kSafetyOn = 0x20;
inline constexpr std::uint8_t kSinglePlenumPanel = 0x20;  // DryerTypeFlags
}  // namespace bits

// Unload control schemes (UnloadMode bits 0 to 2).
enum Scheme : int { kTemp2Speed = 1, kMoistureVariable = 3, kMoisture5Speed = 4, kTemp5Speed = 5, kStagedBatch = 6 };

class DryingModeRules {
public:
    explicit DryingModeRules(link::DryerState& state) : copy_(state) {}

    void open();
    // The rule of every paint: a single-plenum dryer runs continuous flow only.
    void enforceDryerType();
    bool batchAllowed() const;
    bool continuous() const { return copy_.read(link::FieldId::DryingMode) == 0; }

    void chooseContinuous();
    void chooseStagedBatch();
    // MOISTURE CONTROL SETUP and ACCEPT: queues the mode, criteria and centre-adjust copies that changed.
    void commit();

    WorkingCopy& copy() { return copy_; }

private:
    WorkingCopy copy_;
};

class ContinuousFlowRules {
public:
    struct View {
        int scheme = kTemp2Speed;  // 1, 3, 4 or 5
        bool temperatureGroup = true;  // "Temp Based Options" enabled
        bool moistureGroup = false;
        bool fiveSpeedGroup = false;
        bool autoCentering = false;
        bool upperSensorDisabled = false;
        bool safetyOn = false;  // MAX GRAIN TEMP enabled, the button reads "DISABLE"
        std::string maxGrainTempText;  // box 1330, "%d F"
    };

    explicit ContinuousFlowRules(link::DryerState& state) : copy_(state) {}

    // Any scheme but 1, 3, 4 and 5 is shown as temperature 2-speed and queued so at once.
    void open();
    View view() const;
    int scheme() const { return copy_.bits(link::FieldId::UnloadMode) & bits::kSchemeMask; }

    void chooseScheme(int scheme);
    void toggleAutoCentering() { copy_.setBits(link::FieldId::CenterAdjustMode, bits::kAutoCentering, !view().autoCentering); }
    void toggleUpperSensor() { copy_.setBits(link::FieldId::CenterAdjustMode, bits::kUpperSensorOff, !view().upperSensorDisabled); }
    // DISABLE / ENABLE: bits 4 and 5 of ViewAndSelectFlags together.
    void toggleSafety();
    void accept();

    WorkingCopy& copy() { return copy_; }

private:
    WorkingCopy copy_;
};

class StagedBatchRules {
public:
    enum class Heat { Full, TwoThirds, Half };

    struct View {
        bool time = false;
        bool temperature = false;
        bool moisture = false;
        bool dualPlenum = false;  // "Dual Plenum" checked, else "Single Plenum"
        int heat = -1;            // 0 FULL HEAT, 1 2/3 HEAT, 2 1/2 HEAT, -1 none
        bool safetyOn = false;    // button reads "DISABLE"
        bool maxTimeEnabled = false;
        bool maxGrainTempEnabled = false;
        bool temperatureGroup = false;  // "Temperature Based Options" enabled
        bool moistureGroup = false;
        std::string_view description;  // box 1148
        std::string maxTimeText;       // box 1146, "%03d:%02d"
        std::string maxGrainTempText;  // box 1147, "%d F"
    };

    explicit StagedBatchRules(link::DryerState& state) : copy_(state) {}

    void open();
    View view() const;
    bool criterionChosen() const;

    void toggleTime();
    void toggleTemperature();
    void chooseMoisture();
    void chooseSingle();
    // False, with single plenum kept, on a dryer with more than one fan/heater.
    bool chooseDual();
    void chooseHeat(Heat heat);
    void toggleSafety();
    // The copies that changed; the caller has checked criterionChosen().
    void accept();

    WorkingCopy& copy() { return copy_; }

private:
    std::uint8_t criteria() const { return copy_.bits(link::FieldId::DryingCriteriaFlags); }
    bool safety() const { return copy_.bit(link::FieldId::ViewAndSelectFlags, bits::kSafetyOn); }
    void afterTimeOrTemperature();

    WorkingCopy copy_;
};

// The messages and help texts of these dialogs.
namespace texts {
inline constexpr std::string_view kDryingModeHelp =
    "This screen is used to select\nbatch or continuous flow drying.  Once this\nselection has been made, the moisture "
    "control\nsetup button may be presed to setup the \nthe moisture control.  This screen's appearance\ndepends on "
    "the selection of batch or continuous\nflow.\n";
inline constexpr std::string_view kDryingModeHelpCaption = "Drying Mode Selection";
inline constexpr std::string_view kContinuousFlowHelp =
    "There are two different continuous flow moisture control\nschemes that can be selected.  One is indirect "
    "TEMPERATURE\ncontrol which regulates moisture by regulating grain\ntemperature.  If this is chosen there are two "
    "sub-categories\navailable: 2 speed and 5 speed.  The 2 speed toggles between\na low speed when the grain "
    "temperature is less than the setpoint\nand a high speed when the grain temperature is above the \nsetpoint.  The "
    "5 speed works the same except it can switch \nbetween 5 speed setpoints to regulate the grain temperature. "
    "\n\nSelecting moisture will use a rear discharge moisture sensor \nto regulate the grain moisture.  The 5 speed "
    "moisture \nselection works exactly like the 5 speed temperature selection\nexcept it changes the unload rate "
    "based upon whether the exiting\ngrain moisture is above the setpoint or below it.\n\nThe advanced selection "
    "varies the unload rate to regulate\nthe exiting moisture.  It watches the incoming moisture, the\ngrain column "
    "temperature and the exiting grain moisture \nto decide what the unload rate should be.\n";
inline constexpr std::string_view kCriteriaHelpCaption = "Select Drying Criteria Help";
inline constexpr std::string_view kNoCriterion =
    "You must select a Staged Batch Drying Criteria.  You must select\nTIME and/or TEMPERATURE, or MOISTURE.  A "
    "maximum drying time\nshould also be programmed in using the MAX TIME button.  This\nis the maximum time allowed "
    "for the grain to reach temperature.\nA warning will be issued if the time is exceeded.  A maximum\nallowable "
    "grain temperature should also be programmed in  \nusing the MAX TEMP button.  This is the maximum "
    "temperature\nthe grain is allowed to reach before a warning is issued.\n";
inline constexpr std::string_view kStagedBatchHelp =
    "The following is a description of the function of each button.\n  TEMP:  Grain temperature must be met before "
    "moving on.\n  TIME:  Dry timer must expire before moving on.\n  MOISTURE:  Automatic moisture control will be "
    "used.\n  \nSafety Parameters  \n  MAX TIME: This is the maximum time allowed for grain to reach\n            "
    "temperature.\n  MAX TEMP: This is the maximum grain temperature allowed.\n  \nIf either the maximum time is "
    "exceeded or the maximum grain\ntemperature is exceeded the dryer will shutdown with an\nappropriate warning.\n";
inline constexpr std::string_view kStagedBatchHelpCaption = "Available Drying Modes Described";
inline constexpr std::string_view kDualRefused =
    "Dual-Plenum Temperature Mode is only available on single fan/heater models.";
inline constexpr std::string_view kDualRefusedCaption = "INVALID SELECTION";
}  // namespace texts

}  // namespace pelarin::setup
