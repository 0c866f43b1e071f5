#pragma once
// Modal dialogs on the panel surface: a nested event loop (timers keep
// running, as on the panel) and a transparent overlay that keeps touches from
// the windows behind.

#include "ui/panel_window.h"

#include <QEventLoop>
#include <QPointer>

namespace pelarin::ui {

class PanelDialog : public PanelWindow {
public:
    // `outer` in surface pixels; a dialog that would not fit is clamped to the screen.
    PanelDialog(const QString& title, QRect outer, Style style = {true, true, QColor(192, 192, 192)});

    // The window the dialog belongs to: kept just below the dialog's overlay
    // while the dialog runs. Null: none (the main screen).
    void setOwner(QWidget* owner) { owner_ = owner; }

    // Shows the dialog modally and returns the code given to done(). Never
    // from a timer callback, a paint or the after-event check: post it there
    // (ui::post).
    int exec();
    void done(int code);
    bool isRunning() const { return loop_ != nullptr; }

    // The dialogs running now, innermost last (tests answer them).
    static QList<PanelDialog*> running();

private:
    QPointer<QWidget> owner_;
    QEventLoop* loop_ = nullptr;
    int result_ = 0;
};

}  // namespace pelarin::ui
