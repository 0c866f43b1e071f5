#pragma once
// DRYER_PIC_WINDOW: the drawing of the dryer on the left of the main screen,
// animated while its fans, augers and metering rolls run.

#include "link/dryer_state.h"
#include "status/logic/dryer_picture.h"
#include "ui/panel_window.h"

#include <QRegion>
#include <functional>

namespace pelarin::status {

class DryerPictureWindow : public ui::PanelWindow {
public:
    DryerPictureWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state);

    // The animation frames (the periodic tasks keep them).
    void setAnimationSource(std::function<PictureAnimation()> animation) { animation_ = std::move(animation); }

    // The animation step's repaint: only the areas whose drawing differs from
    // what was painted last (the turning fans, a changed number).
    void repaintChanged();

    // What the next paint draws.
    Scene currentScene() const;
    // Areas invalidated by the last repaintChanged (for tests and benchmarks).
    const std::vector<Rect>& lastChangedAreas() const { return lastChanged_; }
    bool batchNoticeLatched() const { return latch_.latched(); }

    void paintClient(QPainter& painter, const QRect& dirty) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void askBatchNotice(const PictureInputs& in);

    const link::DryerState& state_;
    std::function<PictureAnimation()> animation_;
    Scene painted_;
    QRegion paintRegion_;  // of the paint under way
    bool paintedOnce_ = false;
    std::vector<Rect> lastChanged_;
    BatchNoticeLatch latch_;
};

}  // namespace pelarin::status
