#pragma once
// The two setup menus: " SELECT HARDWARE SETUP PARAMETER TO MODIFY - 03"
// (the SETUP button's) and " SELECT SETUP PARAMETER TO MODIFY - 06" (reached
// from the first). Each button opens a setup dialog with the menu as its
// parent, or asks a question and queues the answer itself.

#include "link/dryer_state.h"
#include "setup/selection_screen.h"

namespace pelarin::setup {

class HardwareSetupMenu : public SelectionScreen {
public:
    HardwareSetupMenu(QWidget* surface, const QString& title, QRect outer, link::DryerState& state);

    // Burner Mode shows the greyed face, and does nothing, on a dryer without it.
    void refreshButtons();
    bool burnerModeAvailable() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    link::DryerState& state_;
};

class ExtendedSetupMenu : public SelectionScreen {
public:
    ExtendedSetupMenu(QWidget* surface, const QString& title, QRect outer, link::DryerState& state);

    // Batches and Sampler Cycle Rate by the dryer's configuration (the
    // one-second timer keeps Dryer Model, Meter Roll Reverse and Sampler
    // Cycle Rate up to date as well).
    void refreshButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void askUnits();
    void askMeterRollReverse();
    void askBatchCounter();

    link::DryerState& state_;
    bool refreshPosted_ = false;
};

}  // namespace pelarin::setup
