/*
 * Finds windows by id and keeps an atomic shown flag for each. add() sets the flag from the
 * window's present state, and the event filter then follows each show and hide.
 */
#include "ui/window_registry.h"

#include <QEvent>

namespace pelarin::ui {

void WindowRegistry::add(link::WindowId id, PanelWindow* window)
{
    const auto i = static_cast<std::size_t>(id);
    windows_[i] = window;
    // The filter gets only the object, so the window carries its index with it.
    window->setProperty("windowId", static_cast<int>(i));
    window->installEventFilter(this);
    open_[i].store(window->isVisible());
}

PanelWindow* WindowRegistry::get(link::WindowId id) const { return windows_[static_cast<std::size_t>(id)]; }

bool WindowRegistry::isOpen(link::WindowId id) const { return open_[static_cast<std::size_t>(id)].load(); }

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        const QVariant v = watched->property("windowId");
        if (v.isValid()) open_[static_cast<std::size_t>(v.toInt())].store(event->type() == QEvent::Show);
    }
    // The event still goes on to the window.
    return false;
}

}  // namespace pelarin::ui
