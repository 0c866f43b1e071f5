/*
 * Declares two modal setup dialogs that share one shape: the constructor takes the dryer state,
 * run() shows the dialog, and a private rules object holds the values being edited. Outside code
 * can read the rules through rules() but can change them only through the dialog's controls.
 */
#pragma once
// "Unload Parameters - 11" and "PLENUM TEMPERATURE MANAGER - 12", both from
// the hardware setup menu.

#include "setup/logic/unload_rules.h"
#include "setup/setup_controls.h"

#include <memory>

namespace pelarin::setup {

class UnloadParametersDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Unload Parameters - 11";
    // Control ids must be unique within one dialog only. 1045 is the minimum's INCREASE here and
    // the time's DECREASE in the other dialog, so an id means nothing without its dialog.
    static constexpr int kMaxIncrease = 1300, kMaxDecrease = 1301, kMaxBph = 1146, kMaxPercent = 1147;
    static constexpr int kMinIncrease = 1045, kMinDecrease = 1046, kMinBph = 1148, kMinPercent = 1149;
    static constexpr int kMaxBasis = 1302, kMinBasis = 1303;
    static constexpr int kHelp = 1009, kCancel = 1010, kAccept = 1008;

    explicit UnloadParametersDialog(link::DryerState& state);
    void run(QWidget* owner);
    const UnloadParametersRules& rules() const { return rules_; }

private:
    void refresh();
    void askDefaults();
    void accept();

    UnloadParametersRules rules_;
};

class PlenumTempManagerDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "PLENUM TEMPERATURE MANAGER - 12";
    static constexpr int kSelectOnOff = 1304, kOn = 1305, kOff = 1306;
    static constexpr int kTimeIncrease = 1307, kTimeDecrease = 1045, kTimeBox = 1146;
    static constexpr int kStepIncrease = 1308, kStepDecrease = 1046, kStepBox = 1147;
    static constexpr int kHelp = 1011, kCancel = 1010, kAccept = 1008;

    explicit PlenumTempManagerDialog(link::DryerState& state);
    void run(QWidget* owner);
    const PlenumTempManagerRules& rules() const { return rules_; }

private:
    void refresh();

    PlenumTempManagerRules rules_;
    // Built with a reference to the dialog itself, and before the constructor body has added the
    // radio buttons it names.
    IndicatorGroup onOff_;
};

}  // namespace pelarin::setup
