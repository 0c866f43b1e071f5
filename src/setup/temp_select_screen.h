#pragma once
// " SELECT TEMPERATURE SETPOINT TO MODIFY - 02": the plenum setpoints and the
// grain setpoint the dryer's configuration uses, each with the button that
// opens its entry dialog.

#include "link/dryer_state.h"
#include "setup/logic/temperature_screen_rules.h"
#include "setup/selection_screen.h"
#include "ui/window_registry.h"

#include <array>

namespace pelarin::setup {

class TempSelectScreen : public SelectionScreen {
public:
    TempSelectScreen(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                     ui::WindowRegistry& registry);

    // Shows the buttons the dryer's configuration uses (done after every paint of the panels).
    void refreshButtons();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintPlenums(Canvas& c);
    void paintGrain(Canvas& c);
    void drawValues(Canvas& c, const std::vector<ShownSetpoint>& values);
    void refreshSoon();
    void pressPlenum(PlenumButton button);
    void pressGrain();

    link::DryerState& state_;
    std::array<ui::PictureButton*, kPlenumButtonCount> plenumButtons_ {};
    bool refreshPosted_ = false;
};

}  // namespace pelarin::setup
