#pragma once
// "System Diagnostics - 14" and the three screens it opens: the light output
// check (28), the switch test (31) and the meter roll output voltage setup
// (27). The diagnostics dialog also opens the moisture sensor calibration.

#include "setup/logic/diagnostics_rules.h"
#include "setup/setup_controls.h"

#include <QTimer>
#include <memory>

namespace pelarin::setup {

class MoistureCalibrationDialog;

class LightOutputsDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Display I/O Switch Light Outputs - 28";
    static constexpr int kHelp = 1044, kExit = 1124;

    explicit LightOutputsDialog(link::DryerState& state);
    void run(QWidget* owner);

private:
    void sync();

    link::DryerState& state_;
    BitIndicators activated_;
    BitIndicators shorted_;
};

class SwitchTestDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Display I/O Switch Test - 31";
    static constexpr int kExit = 1126;

    explicit SwitchTestDialog(link::DryerState& state);
    void run(QWidget* owner);

private:
    void sync();

    link::DryerState& state_;
    BitIndicators inputs_;
};

class MeterOutputDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Meter Rolls Output Voltage Setup - 27";
    static constexpr int kMinUp = 1215, kMinDown = 1216, kMinPercent = 1146, kMinVoltage = 1148;
    static constexpr int kMaxUp = 1045, kMaxDown = 1046, kMaxPercent = 1147, kMaxVoltage = 1149;
    static constexpr int kDefault = 1217, kCancel = 1220, kAccept = 1219;

    explicit MeterOutputDialog(link::DryerState& state);
    // However the screen is left, the rolls go back to normal running.
    void run(QWidget* owner);
    // The program ends while the screen drives the rolls: back to normal running.
    void leaveForExit();
    const MeterOutputRules& rules() const { return rules_; }

private:
    void refresh();

    MeterOutputRules rules_;
};

class DiagnosticsDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "System Diagnostics - 14";
    static constexpr int kLightOutputs = 1048, kSwitchWiring = 1049, kAirSwitch = 1045, kAirSwitchShown = 1047;
    static constexpr int kMeterRolls = 1044, kSpeedViaScreen = 1046, kSensor = 1052, kCalibrate = 1138;
    static constexpr int kHelp = 1050, kExit = 1043;
    // How often the air switch rule looks at the dryer's refusal bits, which
    // repaint nothing when they change.
    static constexpr int kAirSwitchCheckMs = 350;

    DiagnosticsDialog(link::DryerState& state, LightOutputsDialog& lights, SwitchTestDialog& switches,
                      MeterOutputDialog& meterOutput, MoistureCalibrationDialog& calibration);
    void run(QWidget* owner);

private:
    // The air switch indicator; a disable the dryer refuses is withdrawn
    // when that state is entered (never from a paint).
    void airSwitchRule();
    void airSwitch();
    void speedSource();
    void sensor();

    link::DryerState& state_;
    LightOutputsDialog& lights_;
    SwitchTestDialog& switches_;
    MeterOutputDialog& meterOutput_;
    MoistureCalibrationDialog& calibration_;
    QTimer airSwitchTimer_;
    AirSwitchShown shown_ = AirSwitchShown::Testing;
};

}  // namespace pelarin::setup
