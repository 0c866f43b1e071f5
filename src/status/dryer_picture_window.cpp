#include "status/dryer_picture_window.h"

#include "status/scene_painter.h"
#include "ui/message_box.h"
#include "ui/post.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace pelarin::status {

namespace {

const QColor kClassGrey(192, 192, 192);

// Beyond this share of the picture one repaint of the whole is cheaper.
constexpr int kWholeRepaintPercent = 60;

QString joinedTexts(const Scene& scene)
{
    QStringList texts;
    for (const TextItem* t : scene.texts()) texts << QString::fromStdString(t->text);
    return texts.join(", ");
}

}  // namespace

DryerPictureWindow::DryerPictureWindow(QWidget* surface, const QString& title, QRect outer,
                                       const link::DryerState& state)
    // No frame: the tall towers are drawn at their full 420 pixels.
    : ui::PanelWindow(surface, title, outer, {false, false, kClassGrey}), state_(state)
{
    client()->installEventFilter(this);
}

// Keeps the exact area of each paint: what lies outside it is still on the
// screen as painted before.
bool DryerPictureWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client() && event->type() == QEvent::Paint) paintRegion_ = static_cast<QPaintEvent*>(event)->region();
    return ui::PanelWindow::eventFilter(watched, event);
}

Scene DryerPictureWindow::currentScene() const
{
    return dryerPictureScene(readPictureInputs(state_), animation_ ? animation_() : PictureAnimation {});
}

void DryerPictureWindow::repaintChanged()
{
    lastChanged_.clear();
    if (!isVisible()) return;
    if (!paintedOnce_) {
        invalidate();
        return;
    }
    lastChanged_ = changedAreas(painted_, currentScene());
    if (lastChanged_.empty()) return;
    QRegion region;
    for (const Rect& r : lastChanged_) region += toQRect(r);
    const QRect whole = clientRect();
    long area = 0;
    for (const QRect& r : region) area += static_cast<long>(r.width()) * r.height();
    if (area * 100 > static_cast<long>(whole.width()) * whole.height() * kWholeRepaintPercent) client()->update();
    else client()->update(region);
}

void DryerPictureWindow::paintClient(QPainter& p, const QRect& dirty)
{
    const PictureInputs in = readPictureInputs(state_);
    const Scene scene = dryerPictureScene(in, animation_ ? animation_() : PictureAnimation {});
    p.fillRect(dirty, Qt::black);
    paintScene(p, scene, dirty);

    // What changed outside this paint's area since the last one is painted next.
    const QRegion painted = paintRegion_.isEmpty() ? QRegion(dirty) : paintRegion_;
    paintRegion_ = QRegion();
    if (paintedOnce_ && painted != QRegion(clientRect())) {
        QRegion pending;
        for (const Rect& r : changedAreas(painted_, scene)) pending += toQRect(r).intersected(clientRect());
        pending -= painted;
        if (!pending.isEmpty()) client()->update(pending);
    } else if (!paintedOnce_ && !painted.contains(clientRect())) {
        client()->update();
    }
    painted_ = scene;
    paintedOnce_ = true;

    const QString summary = joinedTexts(scene);
    if (accessibleDescription() != summary) setAccessibleDescription(summary);
    askBatchNotice(in);
}

// The question is latched before it is posted, and runs from the event loop
// after this paint, so no timer stops while it is open.
void DryerPictureWindow::askBatchNotice(const PictureInputs& in)
{
    if (!latch_.shouldAsk(batchNoticeCondition(in))) return;
    ui::post(this, [] {
        ui::messageBox(nullptr, kBatchNoticeText, kBatchNoticeCaption, ui::MbButtons::Ok);
    });
}

}  // namespace pelarin::status
