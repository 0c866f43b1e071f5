#pragma once
// CUSTOM_VIEW_WINDOW: the burner and plenum panel of the main screen.

#include "link/dryer_state.h"
#include "status/logic/plenum_panel.h"
#include "ui/panel_window.h"

namespace pelarin::status {

class PlenumPanelWindow : public ui::PanelWindow {
public:
    PlenumPanelWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state);

    // What the next paint draws, in client pixels.
    Scene currentScene() const;

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    const link::DryerState& state_;
};

}  // namespace pelarin::status
