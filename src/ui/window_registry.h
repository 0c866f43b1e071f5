#pragma once
// The windows by id, and whether each is shown: the link thread asks that
// without touching a widget.

#include "link/window_ids.h"
#include "ui/panel_window.h"

#include <QObject>
#include <array>
#include <atomic>

namespace pelarin::ui {

// A rectangle given as left, top, right, bottom (right and bottom outside it).
inline QRect toQRect(const link::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

class WindowRegistry : public QObject {
public:
    void add(link::WindowId id, PanelWindow* window);
    PanelWindow* get(link::WindowId id) const;
    // Safe from any thread.
    bool isOpen(link::WindowId id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(link::WindowId::Count);
    std::array<PanelWindow*, kCount> windows_ {};
    std::array<std::atomic<bool>, kCount> open_ {};
};

}  // namespace pelarin::ui
