#include "status/plenum_panel_window.h"

namespace pelarin::status {

PlenumPanelWindow::PlenumPanelWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state)
    : LiveSceneWindow(surface, title, outer, {true, true, Qt::black}), state_(state)
{
}

Scene PlenumPanelWindow::currentScene() const
{
    // The layouts were made for the window without its caption and frame;
    // they are scaled onto the client area that is left.
    return fitPlenumScene(plenumScene(readPlenumInputs(state_)), client()->width(), client()->height());
}

void PlenumPanelWindow::painted(const Scene&)
{
    const QString summary = QString::fromStdString(plenumSummary(readPlenumInputs(state_)));
    if (accessibleDescription() != summary) setAccessibleDescription(summary);
}

}  // namespace pelarin::status
