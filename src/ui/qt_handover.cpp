/*
 * Passes the link thread's calls on to the screens. Repaints and updates are queued to the
 * registry's thread, where widgets may be touched; isWindowOpen() and recordShutdown() run
 * directly on the calling thread. An action left empty is skipped.
 */
#include "ui/qt_handover.h"

#include <QMetaObject>

namespace pelarin::ui {

QtHandover::QtHandover(WindowRegistry& registry, Actions actions) : registry_(registry), actions_(std::move(actions)) {}

void QtHandover::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(&registry_, std::move(work), Qt::QueuedConnection);
}

void QtHandover::invalidate(link::WindowId window, std::optional<link::Rect> region, bool)
{
    // Every window paints all of its pixels, so the erase request needs no work.
    post([this, window, region] {
        // Looked up when the work runs, not when it was posted: a window hidden by then is
        // skipped, as it paints itself when shown again.
        PanelWindow* w = registry_.get(window);
        if (!w || !w->isVisible()) return;
        w->invalidate(region ? std::optional(toQRect(*region)) : std::nullopt);
    });
}

void QtHandover::applyView()
{
    if (actions_.applyView) post(actions_.applyView);
}

void QtHandover::updateBatchTimerButtons()
{
    if (actions_.updateBatchTimerButtons) post(actions_.updateBatchTimerButtons);
}

bool QtHandover::isWindowOpen(link::WindowId window) const { return registry_.isOpen(window); }

void QtHandover::recordShutdown(std::uint8_t nodeId, std::uint8_t warningId)
{
    if (actions_.recordShutdown) actions_.recordShutdown(nodeId, warningId);
}

}  // namespace pelarin::ui
