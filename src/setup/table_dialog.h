#pragma once
// A setup dialog whose controls are data: made from a table of kinds, ids,
// texts and places in dialog units, and found by id. Opens centred over its
// owner, 20 pixels above centre, and always whole on the screen.

#include "setup/setup_dialog.h"
#include "ui/modal.h"

#include <functional>
#include <initializer_list>
#include <map>

namespace pelarin::setup {

class TableDialog : public ui::PanelDialog {
public:
    // `client` in pixels.
    TableDialog(const QString& title, QSize client);

    // Places the dialog over `owner` (the whole screen when null) and runs it.
    int runOver(QWidget* owner, int raise = 20);

    QWidget* control(int id) const;
    template <typename T>
    T* controlAs(int id) const { return qobject_cast<T*>(control(id)); }
    // What a button of the table does.
    void onClick(int id, std::function<void()> action);
    // Indicators set by the program.
    void setChecked(int id, bool on);
    void enable(std::initializer_list<int> ids, bool on);
    void setText(int id, const QString& text);

protected:
    void addControls(std::initializer_list<ControlSpec> specs);

private:
    QSize client_;
    std::map<int, QWidget*> controls_;
};

}  // namespace pelarin::setup
