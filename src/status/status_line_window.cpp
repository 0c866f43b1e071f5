/*
 * Each paint chooses the message from the dryer state anew and draws it over a black ground. The
 * state is held by reference and must outlive the window. The blink source changes only the scene
 * drawn, not the choice of message.
 */
#include "status/status_line_window.h"

#include "status/scene_painter.h"

#include <QPainter>

namespace pelarin::status {

StatusLineWindow::StatusLineWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state)
    : ui::PanelWindow(surface, title, outer, {false, true, Qt::black}), state_(state)
{
}

StatusLineMessage StatusLineWindow::currentMessage() const { return chooseStatusLine(readStatusLineInputs(state_)); }

void StatusLineWindow::paintClient(QPainter& p, const QRect& dirty)
{
    const StatusLineMessage message = currentMessage();
    p.fillRect(dirty, Qt::black);
    paintScene(p, statusLineScene(message, !blinkOn_ || blinkOn_()), dirty);
    // The painted message is what accessibility tools read, in both blink phases.
    const QString text = QString::fromStdString(message.text);
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

}  // namespace pelarin::status
