#pragma once
// What the link thread hands to the user interface. The UI implements it by
// posting to its own thread; every call must be safe from the link thread and
// must never block on the UI.

#include "link/window_ids.h"

#include <cstdint>
#include <optional>

namespace pelarin::link {

class LinkHandover {
public:
    virtual ~LinkHandover() = default;
    // Repaint a window (all of it, or one rectangle of its client area).
    virtual void invalidate(WindowId window, std::optional<Rect> region, bool erase) = 0;
    virtual void applyView() = 0;
    virtual void updateBatchTimerButtons() = 0;
    // A dialog that is not open is not invalidated and some rules ask.
    virtual bool isWindowOpen(WindowId window) const = 0;
    // Recorder of the shutdown history.
    virtual void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId) = 0;
};

// Does nothing; for programs and tests without screens.
class NullHandover : public LinkHandover {
public:
    void invalidate(WindowId, std::optional<Rect>, bool) override {}
    void applyView() override {}
    void updateBatchTimerButtons() override {}
    bool isWindowOpen(WindowId) const override { return false; }
    void recordShutdown(std::uint8_t, std::uint8_t) override {}
};

}  // namespace pelarin::link
