#pragma once
// " MOISTURE CONTROL PRINTER SETUP - 16" and "Moisture Sampler Setup": options
// of the dryer's moisture control that the panel only forwards.

#include "setup/logic/stepper.h"
#include "setup/logic/working_copy.h"

#include <string_view>

namespace pelarin::setup {

inline constexpr Stepper kBinNumberStepper {0, 99, StepEnds::Wrap};

class PrinterRules {
public:
    explicit PrinterRules(link::DryerState& state) : copy_(state) {}

    void open();
    // The two boxes: SELECT swaps them; the operator may tick either.
    bool enabledBox() const { return enabledBox_; }
    bool disabledBox() const { return disabledBox_; }
    void select();
    void tickEnabled() { enabledBox_ = !enabledBox_; }
    void tickDisabled() { disabledBox_ = !disabledBox_; }

    int bin() const;
    void binUp();
    void binDown();
    int grainType() const;
    void chooseGrain(int type);  // 1 CORN, 2 WHEAT, 3 SOYBEANS, 4 RICE

    // PRINT MOISTURE CONTROL SUMMARY: the printer as opened (SELECT changes
    // nothing until ACCEPT / EXIT).
    bool printerDisabled() const;
    // Sends the print request (and, with `enable`, the printer enabled); nothing else of the dialog.
    void print(bool enable);
    // ACCEPT / EXIT, by the DISABLED box alone.
    void accept();

private:
    WorkingCopy copy_;
    bool enabledBox_ = true;
    bool disabledBox_ = false;
};

inline constexpr std::string_view kPrintQuestion = "Enable printer and print summary?";
inline constexpr std::string_view kPrintCaption = "PRINTER IS NOT ENABLED";

class SamplerRules {
public:
    explicit SamplerRules(link::DryerState& state) : copy_(state) {}

    void open();
    // Each SELECT is sent at once.
    void toggleAction();
    void nextDelay();
    void nextMaxTime();

    int action() const;   // 0 shut down, 1 grain temperature moisture control
    int delay() const;    // 0 to 3
    int maxTime() const;  // 0 to 3

private:
    void setField(int shift, std::uint8_t mask, int value);
    WorkingCopy copy_;
};

inline constexpr std::string_view kSamplerHelpCaption = "Cycled Sampler Help";
inline constexpr std::string_view kSamplerHelp =
    "Selecting immediate shutdown will cause the\nthe dryer to shutdown immediately upon a\nmoisture sampler blockage or "
    "required cleaning\ndetection.  Selecting switch to grain temp MC\naction will cause the dryer to switch to the "
    "5-speed\ngrain temp control upon failure detection. The\ncurrent grain temp will be used as the setpoint\n\nThe "
    "action delay determines how long the dryer \nwaits for a failure detected to be resolved prior\nto shutting down or "
    "switching to the grain temp MC. \nThe max grain temp MC time selection determines how\nlong the dryer will run "
    "using the grain temp MC,\nafter failure detection, before shutting down\ncompletely.\n";

}  // namespace pelarin::setup
