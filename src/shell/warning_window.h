#pragma once
// WARNING_WINDOW: over every other screen while the link is lost (the
// connection-lost view) or a node reports a shutdown warning (the warning
// view); the lost view wins when both apply.

#include "link/dryer_state.h"
#include "shell/logic/lost_connection.h"
#include "shell/logic/warning_view_layout.h"
#include "ui/panel_window.h"

#include <functional>

namespace pelarin::shell {

inline constexpr int kWarningHelpButton = 34884;

class WarningWindow : public ui::PanelWindow {
public:
    WarningWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state, link::LinkState& link);

    // Where the blink phase and the animation flag come from (the periodic tasks).
    void setBlinkSources(std::function<bool()> blinkOn, std::function<bool()> takeAnimationFlag);
    const LostConnectionAnimation& animation() const { return animation_; }
    // The caption of the view that applies now (lost connection or shutdown warning).
    void updateTitle();

    // The warning view as it is painted now, with the headline shown or not.
    status::Scene warningScene(bool blinkOn) const;

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    WarningViewInputs viewInputs() const;
    void paintLostConnection(QPainter& p);
    void describe(const QString& text);

    link::DryerState& state_;
    link::LinkState& link_;
    std::function<bool()> blinkOn_;
    std::function<bool()> takeAnimationFlag_;
    LostConnectionAnimation animation_;
};

}  // namespace pelarin::shell
