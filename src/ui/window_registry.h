#pragma once
// The windows by id, and whether each is shown: the link thread asks that
// without touching a widget.

#include "link/window_ids.h"
#include "ui/panel_window.h"

#include <QObject>
#include <array>
#include <atomic>

namespace pelarin::ui {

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
