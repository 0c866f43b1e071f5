/*
 * Declares the two calibration dialogs, each of which joins a reference to the shared dryer state
 * with its own rules object and the stepper keys that change it. Callers construct a dialog once
 * with the state, which must outlive it, and call run() for each showing.
 */
#pragma once
// " MOISTURE SENSOR CALIBRATION - 13" and " UNLOAD BUSHELS SETUP SCREEN - 17".

#include "setup/logic/calibration_rules.h"
#include "setup/setup_controls.h"

#include <array>
#include <memory>

namespace pelarin::setup {

class MoistureCalibrationDialog : public TableDialog {
public:
    static constexpr const char* kTitle = " MOISTURE SENSOR CALIBRATION - 13";
    using Offset = MoistureCalibrationRules::Offset;
    // By offset (wet moisture, wet temperature, dry moisture, dry temperature).
    static constexpr std::array<int, 4> kBoxes {1146, 1156, 1148, 1153};
    // Entry n of kDown, kUp and kBoxes belongs to the same offset, so the three change together.
    static constexpr std::array<int, 4> kDown {1150, 1155, 1046, 1048};  // "<<<"
    static constexpr std::array<int, 4> kUp {1149, 1154, 1045, 1047};    // ">>>"
    static constexpr int kAccept = 1147, kHelp = 1151;

    explicit MoistureCalibrationDialog(link::DryerState& state);
    void run(QWidget* owner);
    const MoistureCalibrationRules& rules() const { return rules_; }

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    link::DryerState& state_;
    MoistureCalibrationRules rules_;
    // Declared after rules_ and so destroyed before it, since the steppers' callbacks use the
    // rules.
    std::vector<std::unique_ptr<StepperKeys>> steppers_;
};

class UnloadBushelsDialog : public TableDialog {
public:
    static constexpr const char* kTitle = " UNLOAD BUSHELS SETUP SCREEN - 17";
    // Ids are unique only within one dialog: 1147 is the total here but ACCEPT on the moisture
    // screen.
    static constexpr int kClear = 1174, kTotal = 1147, kIncrease = 1171, kDecrease = 1172, kMultiplier = 1146;
    static constexpr int kAccept = 1173, kHelp = 1175;

    explicit UnloadBushelsDialog(link::DryerState& state);
    void run(QWidget* owner);
    const BushelCalibrationRules& rules() const { return rules_; }

private:
    void sync();
    void clear();

    link::DryerState& state_;
    BushelCalibrationRules rules_;
    std::unique_ptr<StepperKeys> multiplier_;
};

}  // namespace pelarin::setup
