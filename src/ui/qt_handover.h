#pragma once
// The link thread's hand-over to the screens: every call is posted to the
// user-interface thread, so it is safe from the link thread and never waits.

#include "link/handover.h"
#include "ui/window_registry.h"

#include <QObject>
#include <functional>

namespace pelarin::ui {

class QtHandover : public link::LinkHandover {
public:
    struct Actions {
        std::function<void()> applyView;
        std::function<void()> updateBatchTimerButtons;
        std::function<void(std::uint8_t, std::uint8_t)> recordShutdown;  // called on the link thread
    };

    QtHandover(WindowRegistry& registry, Actions actions);

    void invalidate(link::WindowId window, std::optional<link::Rect> region, bool erase) override;
    void applyView() override;
    void updateBatchTimerButtons() override;
    bool isWindowOpen(link::WindowId window) const override;
    void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId) override;

private:
    void post(std::function<void()> work);

    WindowRegistry& registry_;
    Actions actions_;
};

}  // namespace pelarin::ui
