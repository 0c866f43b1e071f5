#pragma once
// The metering-roll speed screen (dialog 166): the speed setpoints as bar
// gauges, changed with the knob on the control panel or, in touch-screen
// mode, with INCREASE, DECREASE and SELECT. Its rules are
// status/logic/meter_roll_speeds; this draws them and wires the buttons.

#include "link/dryer_state.h"
#include "status/logic/meter_roll_speeds.h"
#include "ui/modal.h"

namespace pelarin::status {

enum MeterRollControl : int {
    kMeterAcceptExit = 1043,
    kMeterCancelExit = 1044,
    kMeterDecrease = 1046,
    kMeterIncrease = 1047,
    kMeterSelect = 1048,
    kMeterModeButton = 1049,
    kMeterRadio1 = 1221,
    kMeterRadio2 = 1222,
    kMeterModeGroup = 1226,
    kMeterSpeedAdjustGroup = 1234,
};

inline constexpr const char* kMeterRollTitle = "MODIFYING METER ROLL SPEED SETPOINTS (Use knob on control panel) - 23";

class MeterRollSpeedScreen : public ui::PanelDialog {
public:
    explicit MeterRollSpeedScreen(link::DryerState& state);

    // Runs the screen modally, centred over `parent`; nothing while it is open.
    void run(QWidget* parent);

    void paintClient(QPainter& painter, const QRect& dirty) override;

    // The left edge of each gauge's column for a view (the screen's layout).
    static std::array<int, 3> gaugeColumns(const MeterRollView& view);

private:
    void pressed(int id);
    // Brings the controls and the accessible description in line with the view.
    void syncControls();

    link::DryerState& state_;
    bool syncPosted_ = false;
};

}  // namespace pelarin::status
