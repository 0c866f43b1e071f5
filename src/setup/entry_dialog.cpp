/*
 * Gives value entry dialogs their common keys, display and ending. A derived dialog supplies
 * valueText(); keys added here run their action and then changed(), which updates the description
 * and asks for the box to be repainted. finishAccept() ends the run, and editOnOwnCopy() starts an
 * editor on a private working copy.
 */
#include "setup/entry_dialog.h"

#include "setup/setup_dialog.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QPainter>

namespace pelarin::setup {

namespace {

// Painted at the panel's pixel positions.
const QRect kValueBox(QPoint(150, 40), QPoint(397, 109));
constexpr QColor kValueColour(50, 0, 250);

}  // namespace

EntryDialog::EntryDialog(const char* title, QWidget* owner, int templateWidth, int templateHeight)
    : ui::PanelDialog(title, dialogRect(owner, dluSize(templateWidth, templateHeight, ui::DialogFont::System10)))
{
    setOwner(owner);
}

void EntryDialog::changed()
{
    client()->setAccessibleDescription(qs(valueText()).trimmed());
    invalidate(kValueBox);
}

void EntryDialog::addKey(int id, const char* text, QRect geometry, std::function<void()> act)
{
    // The action runs first, so that changed() reads the value after the key press.
    addButton(client(), id, text, geometry, [this, act = std::move(act)] {
        act();
        changed();
    });
}

void EntryDialog::addDigits(QPoint grid, const std::array<int, 10>& ids, std::function<void(int)> act)
{
    addDigitKeys(client(), grid, ids, [this, act = std::move(act)](int d) {
        act(d);
        changed();
    });
}

void EntryDialog::finishAccept(bool inRange)
{
    // A value out of range also ends the run, once the warning is answered; the keypad does not
    // come back.
    if (!inRange) {
        ui::messageBox(this, "The value entered is out of range.", "WARNING!", ui::MbButtons::Ok);
        done(0);
        return;
    }
    done(1);
}

void EntryDialog::paintValue(QPainter& p)
{
    p.fillRect(kValueBox, Qt::black);
    p.setPen(kValueColour);
    // Height 60 where it fits; the panel's face is wider than the original's.
    const QString value = qs(valueText());
    // A QRect made from two corners includes both, so the text is fitted to 397 - 150 + 1 = 248
    // pixels.
    p.setFont(ui::fitToWidth(ui::fontByHeight(60, 900), value, kValueBox.width()));
    p.drawText(kValueBox, Qt::AlignRight | Qt::AlignVCenter, value);
}

bool editOnOwnCopy(QWidget* owner, link::DryerState& state, Setting setting,
                   bool (*edit)(QWidget*, WorkingCopy&, const SettingLimits&))
{
    const SettingLimits& limits = limitsOf(setting);
    // The copy dies when this function returns, so `edit` must have finished with it by then.
    WorkingCopy copy(state);
    copy.take(limits.command);
    return edit(owner, copy, limits);
}

}  // namespace pelarin::setup
