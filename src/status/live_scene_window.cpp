#include "status/live_scene_window.h"

#include "status/scene_painter.h"

#include <QPaintEvent>
#include <QPainter>

namespace pelarin::status {

namespace {

// Beyond this share of the panel one repaint of the whole is cheaper.
constexpr long kWholeRepaintPercent = 60;

}  // namespace

LiveSceneWindow::LiveSceneWindow(QWidget* surface, const QString& title, QRect outer, Style style)
    : ui::PanelWindow(surface, title, outer, style)
{
    client()->installEventFilter(this);
}

// Keeps the exact area of each paint: what lies outside it is still on the
// screen as painted before.
bool LiveSceneWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client() && event->type() == QEvent::Paint) paintRegion_ = static_cast<QPaintEvent*>(event)->region();
    return ui::PanelWindow::eventFilter(watched, event);
}

void LiveSceneWindow::repaintChanged()
{
    lastChanged_.clear();
    if (!isVisible()) return;
    if (!paintedOnce_) {
        invalidate();
        return;
    }
    stepped();
    lastChanged_ = changedAreas(painted_, currentScene());
    if (lastChanged_.empty()) return;
    QRegion region;
    for (const Rect& r : lastChanged_) region += toQRect(r).intersected(clientRect());
    long area = 0;
    for (const QRect& r : region) area += static_cast<long>(r.width()) * r.height();
    const QRect whole = clientRect();
    if (area * 100 > static_cast<long>(whole.width()) * whole.height() * kWholeRepaintPercent) client()->update();
    else client()->update(region);
}

void LiveSceneWindow::paintClient(QPainter& p, const QRect& dirty)
{
    const Scene scene = currentScene();
    p.fillRect(dirty, Qt::black);
    paintScene(p, scene, dirty);

    // What changed outside this paint's area since the last one is painted next.
    const QRegion paintedArea = paintRegion_.isEmpty() ? QRegion(dirty) : paintRegion_;
    paintRegion_ = QRegion();
    if (!paintedOnce_) {
        if (!paintedArea.contains(clientRect())) client()->update();
    } else if (paintedArea != QRegion(clientRect())) {
        QRegion pending;
        for (const Rect& r : changedAreas(painted_, scene)) pending += toQRect(r).intersected(clientRect());
        pending -= paintedArea;
        if (!pending.isEmpty()) client()->update(pending);
    }
    painted_ = scene;
    paintedOnce_ = true;
    painted(scene);
}

}  // namespace pelarin::status
