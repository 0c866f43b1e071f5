#include "status/plenum_panel_window.h"

#include "status/scene_painter.h"

#include <QPainter>

namespace pelarin::status {

PlenumPanelWindow::PlenumPanelWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state)
    : ui::PanelWindow(surface, title, outer, {true, true, Qt::black}), state_(state)
{
}

Scene PlenumPanelWindow::currentScene() const
{
    // The layouts were made for the window without its caption and frame;
    // they are scaled onto the client area that is left.
    return fitPlenumScene(plenumScene(readPlenumInputs(state_)), client()->width(), client()->height());
}

void PlenumPanelWindow::paintClient(QPainter& p, const QRect& dirty)
{
    const PlenumInputs in = readPlenumInputs(state_);
    p.fillRect(dirty, Qt::black);
    paintScene(p, fitPlenumScene(plenumScene(in), client()->width(), client()->height()), dirty);
    const QString summary = QString::fromStdString(plenumSummary(in));
    if (accessibleDescription() != summary) setAccessibleDescription(summary);
}

}  // namespace pelarin::status
