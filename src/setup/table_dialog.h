#pragma once
// A setup dialog whose controls are data: made from a table of kinds, ids,
// texts and places in dialog units, and found by id. Opens centred over its
// owner, 20 pixels above centre, and always whole on the screen.

#include "setup/setup_dialog.h"
#include "ui/modal.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <span>

namespace pelarin::setup {

class TableDialog : public ui::PanelDialog {
public:
    // `client` in pixels.
    TableDialog(const QString& title, QSize client);

    // Places the dialog over `owner` (the whole screen when null), `raise`
    // pixels above centre and `right` pixels right of it, and runs it.
    int runOver(QWidget* owner, int raise = 20, int right = 0);

    QWidget* control(int id) const;
    template <typename T>
    T* controlAs(int id) const { return qobject_cast<T*>(control(id)); }
    // What a button of the table does.
    void onClick(int id, std::function<void()> action);
    // Indicators set by the program.
    void setChecked(int id, bool on);
    void enable(std::initializer_list<int> ids, bool on);
    void setText(int id, const QString& text);
    // What Escape does (CANCEL, where the dialog has one); unset, nothing.
    void onEscape(std::function<void()> action) { escape_ = std::move(action); }
    // Live screens: `sync` brings the controls up to date with the dryer
    // after every paint of the dialog (never inside the paint itself).
    void syncAfterPaint(std::function<void()> sync) { sync_ = std::move(sync); }

    void paintClient(QPainter& painter, const QRect& dirty) override;

protected:
    void addControls(std::initializer_list<ControlSpec> controls);
    void addControls(std::span<const ControlSpec> controls);
    // Controls made on the client by other means, found by id from now on.
    void adopt(std::initializer_list<int> ids);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QSize client_;
    std::map<int, QWidget*> controls_;
    std::function<void()> escape_;
    std::function<void()> sync_;
    bool syncPosted_ = false;
};

}  // namespace pelarin::setup
