#pragma once
// DRYER_PIC_WINDOW: the drawing of the dryer on the left of the main screen,
// animated while its fans, augers and metering rolls run.

#include "link/dryer_state.h"
#include "status/live_scene_window.h"
#include "status/logic/dryer_picture.h"

#include <functional>

namespace pelarin::status {

class DryerPictureWindow : public LiveSceneWindow {
public:
    DryerPictureWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state);

    // The animation frames (the periodic tasks keep them).
    void setAnimationSource(std::function<PictureAnimation()> animation) { animation_ = std::move(animation); }

    Scene currentScene() const override;
    bool batchNoticeLatched() const { return latch_.latched(); }

protected:
    void painted(const Scene& scene) override;
    void stepped() override { askBatchNoticeOnce(); }

private:
    void askBatchNoticeOnce();

    const link::DryerState& state_;
    std::function<PictureAnimation()> animation_;
    BatchNoticeLatch latch_;
};

}  // namespace pelarin::status
