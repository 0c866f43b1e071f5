#pragma once
// The burner mode and diagnostics screens: how each fan/heater is fired,
// the air switch test, the metering roll drive's fixed outputs, and the
// tables of the light output and switch test screens.

#include "setup/logic/stepper.h"
#include "setup/logic/working_copy.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pelarin::setup {

// BurnerMode1 to BurnerMode6 and their commands, fan/heater 1 first.
link::FieldId burnerModeField(int fanHeater);      // 1 to 6
link::CommandId burnerModeCommand(int fanHeater);  // 1 to 6

// "Select Burner Mode - 10": three boxes per fan/heater that the program and
// the operator both tick.
struct BurnerBoxes {
    bool hiLo = false;
    bool onOff = false;
    bool automatic = false;
    friend bool operator==(const BurnerBoxes&, const BurnerBoxes&) = default;
};
// The box of a firing mode (bits 0 and 1): 0 HI / LO, 1 ON / OFF, 3 AUTO, 2 none.
BurnerBoxes boxesOf(std::uint8_t mode);
// What ACCEPT stores: ON / OFF before HI / LO before AUTO, none HI / LO.
std::uint8_t firingModeOf(const BurnerBoxes& boxes);
// SELECT: HI / LO, ON / OFF, AUTO round, exactly one box left; none ticked stays none.
BurnerBoxes nextBoxes(const BurnerBoxes& boxes);

class BurnerModeRules {
public:
    static constexpr int kFanHeaters = 6;
    enum class Box { HiLo, OnOff, Auto };

    explicit BurnerModeRules(link::DryerState& state) : copy_(state) {}

    void open();
    const BurnerBoxes& boxes(int fanHeater) const { return boxes_[index(fanHeater)]; }
    void toggle(int fanHeater, Box box);
    void select(int fanHeater);
    void all(Box box);
    // Firing modes into bits 0 and 1; the other bits (the air switch's among them) stay.
    void accept();

private:
    static std::size_t index(int fanHeater) { return static_cast<std::size_t>(fanHeater - 1); }

    WorkingCopy copy_;
    std::array<BurnerBoxes, kFanHeaters> boxes_ {};
};

// The air switch test of "System Diagnostics - 14".
// The fan/heaters a disable touches, by NumFanHeaters: 1, 2, 3, 4 or 6, none for an unknown code.
int touchedFanHeaters(int numFanHeatersCode);

enum class AirSwitchShown {
    Testing,   // "DISABLE Testing", box clear
    Withdraw,  // as Testing, and a disable the dryer refuses is withdrawn
    Disabled,  // "ENABLE Testing", box checked
};
// From the burner modes as they stand (a value still on its way counts) and
// the dryer's refusal bits.
AirSwitchShown airSwitchShown(const link::DryerState& state);
// Clears the disable bit on every burner mode that has it (all six, whatever
// the fan/heater count: a disable left on one of them stays for good).
void enableAirSwitchTesting(link::DryerState& state);
// Sets it on the fan/heaters the dryer has.
void disableAirSwitchTesting(link::DryerState& state);

enum class AirSwitchQuestion { Enable, RecyclePower, Disable };
AirSwitchQuestion airSwitchQuestion(const link::DryerState& state);

inline constexpr std::string_view kAirSwitchCaption = " AIRSWITCH TESTING - DIAGNOSTIC PURPOSES ONLY!";
inline constexpr std::string_view kAirSwitchEnable = "Do you wish to ENABLE airswitch testing?";
inline constexpr std::string_view kAirSwitchRecyclePower = "You must recycle power to enable the Disable Airswitch option.";
inline constexpr std::string_view kAirSwitchDisable = "Do you wish to DISABLE airswitch testing?";
inline constexpr std::string_view kAirSwitchConfirm = "Pressing YES will DISABLE all airswitch testing!  Proceed?";
inline constexpr std::string_view kAirSwitchConfirmCaption = " AIRSWITCH TESTING DISABLE CONFIRMATION";

// Set MR Speed Via Screen: the question for the source in use; Yes switches it.
struct DiagnosticsQuestion {
    std::string text;
    std::string_view caption;
};
DiagnosticsQuestion meterSpeedSourceQuestion(bool viaScreen);
// The metering roll sensor: the question for the sensor as the dryer has it; Yes toggles bit 5.
DiagnosticsQuestion meterSensorQuestion(const link::DryerState& state);
void toggleMeterSensorShutdown(link::DryerState& state);

inline constexpr std::string_view kDiagnosticsHelpCaption = "EXIT - Exits this screen";
inline constexpr std::string_view kDiagnosticsHelp =
    "Each Button is described below\nCHECK LIGHT OUTPUTS - Allows operation of \neach panel light to be tested.\nCHECK "
    "SWITCH WIRING - Allows operation of \neach panel switch to be tested.\nDISABLE AIRSWITCH - Allows airswitch to be "
    "\nbypassed while test firing the dryer.\nSETUP METERING ROLLS - Allows setup of the metering roll drive "
    "board.\nSET MR SPEED VIA SCREEN - If metering dial \nfails this selection allows metering roll \nsetpoint to be "
    "changed via touch screen. \nDISABLE METERING ROLL SENSOR - Pressing this\nbutton will allow user to disable the "
    "metering \nroll sensor failed warning. This can be done\nuntil a new sensor is acquired.\nCALIBRATE MOISTURE "
    "SENSORS - This will bring\nup the moisture calibration screen, allowing\neach moisture sensor to be "
    "calibratted\n";

// "Meter Rolls Output Voltage Setup - 27". The drive's mode is bits 0 and 1
// of MeterCommandBits; the other bits (a bushel counter reset) are left as
// they are.
enum class MeterDrive : std::uint8_t { Normal = 0, Maximum = 1, Minimum = 2 };
void setMeterDrive(link::DryerState& state, MeterDrive drive);

inline constexpr Stepper kMeterMinOutputStepper {0, 64, StepEnds::Stop};
inline constexpr Stepper kMeterMaxOutputStepper {165, 255, StepEnds::Stop};
std::string outputPercentText(int v);  // "%3.2f %%"
std::string outputVoltageText(int v);  // "~%3.1f V"

class MeterOutputRules {
public:
    static constexpr int kDefaultMinimum = 32;
    static constexpr int kDefaultMaximum = 190;

    explicit MeterOutputRules(link::DryerState& state) : state_(state) {}

    void open();
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // Each press drives the rolls at that output and sends the value, also at a limit.
    void minimumUp();
    void minimumDown();
    void maximumUp();
    void maximumDown();
    // Both defaults sent; the drive's mode is left as it is.
    void defaults();
    // Every way out: the rolls back to normal running.
    void leave();
    // A fixed output was asked for since the screen opened and not yet ended.
    bool driving() const { return driving_; }

private:
    void drive(MeterDrive mode, link::CommandId command, int value);

    link::DryerState& state_;
    int minimum_ = 0;
    int maximum_ = 0;
    bool driving_ = false;
};

inline constexpr std::string_view kMeterRollsOnNote = "Meter rolls need to be on!";

// The light output check: sixteen outputs, each with the bit that says it
// was activated (SwitchLightOutputs2) and shorted (SwitchLightOutputs).
struct LightOutputRow {
    std::string_view label;
    int activatedId;
    int shortedId;
    int byte;  // 0 the field's first byte
    std::uint8_t mask;
};
std::span<const LightOutputRow> lightOutputRows();

inline constexpr std::string_view kLightOutputsHelpCaption = "Diagnostics/ Check light outputs Help";
inline constexpr std::string_view kLightOutputsHelp =
    "If the \u201Cactivated\u201D box is checked, then the\nsystem has recently been run.  If the \n\u201Cshorted\u201D box is "
    "checked, then the wiring \nfor the associated device is incorrect. \nPlease check the lights wiring.\n";

// The switch test: one box per switch input, in groups by connector (pins
// 01 to 10 from the top) and by switch.
enum class SwitchGroup { J6, J5, J4, J3, Dipswitch, Encoder, DryerType };
inline constexpr int kSwitchGroups = 7;
std::string_view switchGroupTitle(SwitchGroup group);
struct SwitchInput {
    int id;
    std::string_view text;
    SwitchGroup group;
    int row;               // from the top of its group
    std::string_view pin;  // empty in the switch groups
    link::FieldId field;
    int byte;
    std::uint8_t mask;
};
std::span<const SwitchInput> switchInputs();
// The connector pins that carry a supply, labelled only.
struct SupplyPin {
    SwitchGroup group;
    int row;
    std::string_view label;
};
std::span<const SupplyPin> supplyPins();
// Reads the input's bit from a table in the frame layout.
bool inputOn(const link::ByteTable& table, link::FieldId field, int byte, std::uint8_t mask);

}  // namespace pelarin::setup
