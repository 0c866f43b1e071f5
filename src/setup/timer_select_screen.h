#pragma once
// " SELECT TIMER TO MODIFY - 01": four panels with the five timer settings as
// the dryer reports them, each with the button that opens its entry dialog.

#include "link/dryer_state.h"
#include "setup/logic/setting_limits.h"
#include "setup/selection_screen.h"
#include "ui/window_registry.h"

namespace pelarin::setup {

class TimerSelectScreen : public SelectionScreen {
public:
    TimerSelectScreen(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                      ui::WindowRegistry& registry);

private:
    void paintLoadDelay(Canvas& p);
    void paintOutOfGrain(Canvas& p);
    void paintFanSetup(Canvas& p);
    void paintUnloadDelay(Canvas& p);
    void edit(Setting setting);
    int seconds(link::FieldId field) const;

    link::DryerState& state_;
};

}  // namespace pelarin::setup
