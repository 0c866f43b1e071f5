#pragma once
// " MOISTURE SETPOINT - 26": the discharge moisture setpoint as the dryer
// reports it, and its keypad "MODIFY M/C SETPOINT". Modal over the whole
// panel; while a new setpoint waits for the dryer the screen says so.

#include "link/dryer_state.h"
#include "shell/logic/moisture_keypad.h"
#include "ui/modal.h"

#include <QTimer>

class QLabel;
class QLineEdit;

namespace pelarin::shell {

enum MoistureScreenControl : int {
    kMoistureField = 1146,
    kMoistureModify = 1157,
    kMoistureExit = 1045,
    kMoistureNote = 1147,  // the line under the field (ours)
};

// Keypad keys: digits 1157 ("7") to 1166 ("0") in the keypad's order, then DELETE and ACCEPT.
enum MoistureKeypadKey : int {
    kKeypad7 = 1157, kKeypad8, kKeypad9, kKeypad4, kKeypad5, kKeypad6, kKeypad1, kKeypad2, kKeypad3, kKeypad0,
    kKeypadDelete = 1167,
    kKeypadAccept = 1168,
};

inline constexpr const char* kMoistureScreenTitle = " MOISTURE SETPOINT - 26";
inline constexpr const char* kMoistureKeypadTitle = "MODIFY M/C SETPOINT";

class MoistureSetpointScreen : public ui::PanelDialog {
public:
    explicit MoistureSetpointScreen(link::DryerState& state);

    // Runs the screen modally until EXIT; nothing while it is open. `owner`
    // is the window whose client area places it.
    void run(ui::PanelWindow* owner);

    QLineEdit* field() const { return field_; }
    QLabel* note() const { return note_; }

private:
    void modify();
    // The field and the note from the data model, unless a value is being typed.
    void refresh();

    link::DryerState& state_;
    QLineEdit* field_ = nullptr;
    QLabel* note_ = nullptr;
    QTimer refreshTimer_;
    bool typing_ = false;
};

}  // namespace pelarin::shell
