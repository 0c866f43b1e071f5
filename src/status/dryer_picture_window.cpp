#include "status/dryer_picture_window.h"

#include "ui/message_box.h"
#include "ui/post.h"

#include <QStringList>

namespace pelarin::status {

DryerPictureWindow::DryerPictureWindow(QWidget* surface, const QString& title, QRect outer,
                                       const link::DryerState& state)
    // No frame: the tall towers are drawn at their full 420 pixels.
    : LiveSceneWindow(surface, title, outer, {false, false, QColor(192, 192, 192)}), state_(state)
{
}

Scene DryerPictureWindow::currentScene() const
{
    return dryerPictureScene(readPictureInputs(state_), animation_ ? animation_() : PictureAnimation {});
}

void DryerPictureWindow::painted(const Scene& scene)
{
    QStringList texts;
    for (const TextItem* t : scene.texts()) texts << QString::fromStdString(t->text);
    const QString summary = texts.join(", ");
    if (accessibleDescription() != summary) setAccessibleDescription(summary);
    askBatchNoticeOnce();
}

// Checked at every paint and every animation step: the bits it hangs on change
// no drawing, so a still picture would otherwise never ask. The question is
// latched before it is posted, and runs from the event loop afterwards, so no
// paint or timer waits on it.
void DryerPictureWindow::askBatchNoticeOnce()
{
    if (!latch_.shouldAsk(batchNoticeCondition(readPictureInputs(state_)))) return;
    ui::post(this, [] { ui::messageBox(nullptr, kBatchNoticeText, kBatchNoticeCaption, ui::MbButtons::Ok); });
}

}  // namespace pelarin::status
