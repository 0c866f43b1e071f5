#pragma once
// " BATCH DRYING TIMERS": the remaining time of each batch phase in large
// digits with its preset above it, and a button under each that opens the
// minutes:seconds entry for the preset. Holding a button offers to reload its
// timer instead (the one-second timer asks).

#include "link/dryer_state.h"
#include "ui/panel_window.h"

#include <QPushButton>
#include <functional>
#include <map>

namespace pelarin::setup {

class BatchTimersWindow : public ui::PanelWindow {
public:
    BatchTimersWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state);

    // Which of DRY, HI HEAT and LO HEAT show is the main window's rule; it
    // runs after every paint of this window.
    void setButtonRule(std::function<void()> rule) { buttonRule_ = std::move(rule); }

    // A reload question is being asked: every timer button held now has
    // served its press, and its release opens nothing.
    void endHeldPresses();

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void released(int id);

    link::DryerState& state_;
    std::function<void()> buttonRule_;
    bool rulePosted_ = false;
    std::map<int, QPushButton*> buttons_;
    std::map<int, bool> pressTaken_;
};

}  // namespace pelarin::setup
