#pragma once
// DRYER_RIGHT_STATUS_BAR_WINDOW: the strip at the top right of the main
// screen with the one message that says what the dryer is doing.

#include "link/dryer_state.h"
#include "status/logic/status_line.h"
#include "ui/panel_window.h"

#include <functional>

namespace pelarin::status {

class StatusLineWindow : public ui::PanelWindow {
public:
    StatusLineWindow(QWidget* surface, const QString& title, QRect outer, const link::DryerState& state);

    // The shared blink phase (bit 0 of WarningBlinkOn); without one blinking
    // messages are shown steadily.
    void setBlinkSource(std::function<bool()> blinkOn) { blinkOn_ = std::move(blinkOn); }

    // The message the next paint shows, chosen from the shadow now.
    StatusLineMessage currentMessage() const;

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    const link::DryerState& state_;
    std::function<bool()> blinkOn_;
};

}  // namespace pelarin::status
