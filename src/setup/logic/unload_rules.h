#pragma once
// "Unload Parameters - 11" and "PLENUM TEMPERATURE MANAGER - 12": the two
// unload rate limits with their bushels-per-hour estimates, and the
// manager's on/off bit with its two step indices.

#include "setup/logic/stepper.h"
#include "setup/logic/working_copy.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelarin::setup {

// Feet of a dryer by DryerLengthCode 0 to 14; 0 for any other code.
int dryerLengthFeet(int code);

// The configuration the estimates depend on.
struct UnloadCapacity {
    std::uint8_t dryerTypeFlags = 0;
    std::uint8_t dryerLengthCode = 0;
    std::uint8_t panelSwitches2 = 0;

    static UnloadCapacity from(const link::ByteTable& shadow);
    // Bushels per hour at `percent` of full speed, in single precision as the dryer's own figures are.
    float bushelsPerHour(int percent) const;
    // The line under each group that says what the estimate is based on; empty when none.
    std::string basisText() const;
};

std::string formatBushelsPerHour(float bph);  // "%0.0f"

// The rate limits: 0 to 100 percent; the steps stop at the ends.
inline constexpr Stepper kUnloadRateStepper {0, 100, StepEnds::Stop};


class UnloadParametersRules {
public:
    static constexpr int kDefaultMaximum = 80;
    static constexpr int kDefaultMinimum = 10;

    explicit UnloadParametersRules(link::DryerState& state) : copy_(state) {}

    void open();
    int maximum() const;
    int minimum() const;

    // The four buttons. DECREASE of the maximum and INCREASE of the minimum
    // return true when the limits now cross and the question has not been
    // asked in this run (it is then counted as asked).
    void increaseMaximum();
    bool decreaseMaximum();
    bool increaseMinimum();
    void decreaseMinimum();
    // Yes to either question.
    void setDefaults();
    // ACCEPT asks its own question whenever the minimum is not below the
    // maximum; the once-a-run limit belongs to the buttons' question only.
    bool acceptNeedsDefaults();
    // Queues the limits that differ from the dryer's.
    void commit();

    struct View {
        std::string maximumPercent, maximumBph, minimumPercent, minimumBph, basis;
    };
    View view() const;

private:
    bool crossedQuestion();
    void set(link::FieldId field, int value) { copy_.write(field, value); }

    WorkingCopy copy_;
    bool asked_ = false;  // for the whole run of the program
};

inline constexpr std::string_view kUnloadRatesCaption = " ERROR SETTING MAX / MIN UNLOAD RATES";
inline constexpr std::string_view kUnloadRatesQuestion =
    "The MAXIMUM unload rate must be greater than MINIMUM unload rate.  Set defaults?.";
inline constexpr std::string_view kUnloadRatesAcceptQuestion =
    "The MAXIMUM unload rate must be greater than MINIMUM unload rate.  \t\t\t\t\t\t\t\t\t\t\tSet defaults?  Pressing YES "
    "will set defaults (Hi = 80% and Low = 10%).   \t\t\t\t\t\t\t\t\t\t\tPressing NO will not change the previous settings.";
inline constexpr std::string_view kUnloadHelpCaption = " Moisture Control / Extended Setup";
inline constexpr std::string_view kUnloadHelp =
    "Set the % MAXIMUM Unloading Rate to a\nvalue slightly lower than the maximum\nunload rate of your unloading "
    "equipment.\n(NOTE: this percentage will need to be \nexperimentally found by manually operating \nthe dryer unload "
    "at various unload rates to \ndetermine the maximum unload rate that \nyour equipment can handle.)  Set the "
    "\nMINIMUM Unload Rate at 10%.  Once \nthese values have been determined, \ntouch the ACCEPT/ EXIT button.\n";

// The plenum temperature manager: bit 7 on, bits 3 to 5 the time between
// steps, bits 0 to 2 the step size; both indices wrap round.
class PlenumTempManagerRules {
public:
    explicit PlenumTempManagerRules(link::DryerState& state) : copy_(state) {}

    void open();
    void toggle();
    void increaseTime();
    void decreaseTime();
    void increaseStep();
    void decreaseStep();
    void accept();

    struct View {
        bool on = false;
        std::string time;  // box 1146
        std::string step;  // box 1147
    };
    View view() const;
    std::uint8_t value() const { return copy_.bits(link::FieldId::PlenumTempManager); }

private:
    void setIndex(int shift, int index);
    int index(int shift) const { return (value() >> shift) & 0x07; }

    WorkingCopy copy_;
};

inline constexpr std::string_view kPlenumTempManagerHelpCaption = "Plenum Temperature Manager";
inline constexpr std::string_view kPlenumTempManagerHelp =
    "The Plenum Temp Manager will reduce the plenum\ntemperature setpoint(s) if the unload rate\nreaches its maximum "
    "allowable value for the\ntime specified by the Time Between Steps menu.\nOnce the time has been exceeded the "
    "dryer\nwill reduce the temp setpoint by the amount \ngiven in the Size of Temperature Steps menu.\n\nIf the time "
    "given by the Time Between Steps \nmenu without the unload rate at its maximum\nvalue, the dryer will increase "
    "the plenum \nsetpoint in the selected increments until \neither the original setpoint is reached, or\nthe "
    "maximum unload rate is reached.\n";

}  // namespace pelarin::setup
