#pragma once
// CUSTOM_VIEW_WINDOW: the burner and plenum panel of the main screen.

#include "link/dryer_state.h"
#include "status/live_scene_window.h"
#include "status/logic/plenum_panel.h"

namespace pelarin::status {

class PlenumPanelWindow : public LiveSceneWindow {
public:
    PlenumPanelWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state);

    Scene currentScene() const override;

protected:
    void painted(const Scene& scene) override;

private:
    const link::DryerState& state_;
};

}  // namespace pelarin::status
