/*
 * Carries out the periodic tasks' requests on the real Qt windows. Each call finds its target
 * afresh through the main window, by window id and often by control id, and keeps no widget
 * pointer between calls. Most requests act at once, but a question is posted and its answer comes
 * back through a callback. The warning help and dryer picture calls do nothing when the main
 * window returns no such window.
 */
#include "shell/qt_periodic_port.h"

#include "shell/warning_window.h"
#include "status/dryer_picture_window.h"
#include "setup/batch_timers_window.h"
#include "ui/controls.h"
#include "warnings/ui/shutdown_history_dialog.h"
#include "warnings/ui/warning_help_dialog.h"
#include "ui/message_box.h"
#include "ui/post.h"

#include <QAbstractButton>

namespace pelarin::shell {

// Without a region the whole window is repainted. Hidden windows are skipped, and the unnamed
// erase flag has no effect here.
void QtPeriodicPort::invalidate(link::WindowId window, std::optional<link::Rect> region, bool)
{
    ui::PanelWindow* w = main_.window(window);
    if (!w || !w->isVisible()) return;
    w->invalidate(region ? std::optional(ui::toQRect(*region)) : std::nullopt);
}

bool QtPeriodicPort::isVisible(link::WindowId window) const
{
    const ui::PanelWindow* w = main_.window(window);
    return w && w->isVisible();
}

// Five of the buttons sit on the batch drying window; HistoryExit switches both window and id. A
// button that is down but hidden does not count as held.
bool QtPeriodicPort::isHeld(HeldButton button) const
{
    link::WindowId window = link::WindowId::BatchDrying;
    int id = 0;
    switch (button) {
    case HeldButton::Dry: id = kBatchDry; break;
    case HeldButton::HiHeat: id = kBatchHiHeat; break;
    case HeldButton::LoHeat: id = kBatchLoHeat; break;
    case HeldButton::Cool: id = kBatchCool; break;
    case HeldButton::Unload: id = kBatchUnload; break;
    case HeldButton::HistoryExit:
        window = link::WindowId::ShutdownHistory;
        id = warnings::kHistoryExit;
        break;
    }
    const ui::PanelWindow* w = main_.window(window);
    const auto* b = w ? ui::findControlAs<QAbstractButton>(w, id) : nullptr;
    return b && b->isVisible() && b->isDown();
}

void QtPeriodicPort::askYesNo(const std::string& text, const std::string& caption, std::function<void(bool)> answered)
{
    // The question takes over the touch that holds a batch timer button: its
    // release must not also open the preset's entry dialog.
    if (auto* batch = main_.setupScreens().batchTimers()) batch->endHeldPresses();
    // Posting lets the caller return before the message box opens, so `answered` runs later. Any
    // answer other than Yes gives false.
    ui::post(&main_, [this, text = QString::fromStdString(text), caption = QString::fromStdString(caption),
                      answered = std::move(answered)] {
        answered(ui::messageBox(&main_, text, caption, ui::MbButtons::YesNo, ui::MbIcon::Question) == ui::Answer::Yes);
    });
}

void QtPeriodicPort::setWarningWindowShown(bool shown)
{
    ui::PanelWindow* w = main_.window(link::WindowId::Warning);
    // The caption is right from the moment the window appears.
    if (shown) main_.warningWindow()->updateTitle();
    // Returning here keeps repeated calls from raising the window again, while the caption above
    // is still refreshed.
    if (w->isVisible() == shown) return;
    w->setVisible(shown);
    if (shown) w->raise();
}

void QtPeriodicPort::closeWarningHelpFromWarningWindow()
{
    if (auto* help = main_.warningHelpIfMade()) help->closeIfFromWarningWindow();
}

void QtPeriodicPort::stepWarningHelpAnimation()
{
    if (auto* help = main_.warningHelpIfMade()) help->stepAnimation();
}

// The order of `ids` decides when several buttons are down: the first match wins. -1 means none is
// down or the window is missing.
int QtPeriodicPort::heldButtonOf(link::WindowId screen, std::span<const int> ids) const
{
    const ui::PanelWindow* w = main_.window(screen);
    if (!w) return -1;
    for (int id : ids) {
        const auto* b = ui::findControlAs<QAbstractButton>(w, id);
        if (b && b->isDown()) return id;
    }
    return -1;
}

void QtPeriodicPort::sendCommand(link::WindowId screen, int id)
{
    const ui::PanelWindow* w = main_.window(screen);
    // Emitting the signal runs the connected handlers without changing the button's down state,
    // and does so even when the button is disabled.
    if (auto* b = w ? ui::findControlAs<QAbstractButton>(w, id) : nullptr) emit b->clicked(false);
}

void QtPeriodicPort::setButtonVisible(link::WindowId menu, int id, bool visible)
{
    const ui::PanelWindow* w = main_.window(menu);
    if (QWidget* b = w ? ui::findControl(w, id) : nullptr) b->setVisible(visible);
}

void QtPeriodicPort::repaintDryerPicture()
{
    if (auto* picture = main_.dryerPicture()) picture->repaintChanged();
}

}  // namespace pelarin::shell
