/*
 * Runs a keypad dialog for one temperature setpoint. The keys change the keypad object, which
 * holds the entry and judges it on ACCEPT; the dialog paints its text and keeps the accepted
 * degrees F. The edit functions open the dialog on the current value and, after an accepted entry,
 * write the working copy and queue the command.
 */
#include "setup/temperature_entry_dialog.h"

#include "setup/setup_dialog.h"

#include <QPainter>

namespace pelarin::setup {

namespace {

using ui::keygrid::functionKey;

// The layout, once, in the key grid's dialog units (System 8); the template
// is 277 × 220 units of the 10-point font, like the timer entry's.
constexpr int kTemplateWidth = 277;
constexpr int kTemplateHeight = 220;
constexpr QPoint kGrid {69, 108};
// Function keys beside the grid, by row; DELETE in the free place right of 0.
constexpr int kClearRow = 0;
constexpr int kDefaultRow = 1;
constexpr int kAcceptRow = 2;
constexpr int kCancelRow = 3;

}  // namespace

TemperatureEntryDialog::TemperatureEntryDialog(QWidget* owner, const TemperatureKeypad& keypad)
    : EntryDialog(kTitle, owner, kTemplateWidth, kTemplateHeight), keypad_(keypad)
{
    QWidget* c = client();
    addDigits(kGrid, kDigitKeys, [this](int d) { keypad_.digit(d); });
    addKey(kDeleteKey, "DELETE", rightOfZero(kGrid), [this] { keypad_.deleteDigit(); });
    addKey(kClearKey, "CLEAR", functionKey(kGrid, kClearRow), [this] { keypad_.clear(); });
    addKey(kDefaultKey, "DEFAULT", functionKey(kGrid, kDefaultRow), [this] { keypad_.loadDefault(); });
    addButton(c, kAcceptKey, "ACCEPT", functionKey(kGrid, kAcceptRow), [this] { accept(); });
    addButton(c, kCancelKey, "CANCEL", functionKey(kGrid, kCancelRow), [this] { done(0); });
    changed();
}

std::string TemperatureEntryDialog::valueText() const { return temperatureValueText(keypad_.shown(), keypad_.metric()); }

void TemperatureEntryDialog::accept()
{
    const TemperatureResult r = keypad_.accept();
    // Set before finishAccept and only for a value in range, so a refused entry followed by CANCEL
    // still leaves it empty, which the caller takes as no change.
    if (r.inRange) accepted_ = r.fahrenheit;
    finishAccept(r.inRange);
}

void TemperatureEntryDialog::paintClient(QPainter& p, const QRect& dirty)
{
    ui::PanelDialog::paintClient(p, dirty);
    paintValue(p);
}

bool editTemperature(QWidget* owner, WorkingCopy& copy, const SettingLimits& limits)
{
    // The unit is fixed when the dialog opens; a later change of the panel's setting does not
    // reach this keypad. What is written back is in degrees F in either unit.
    const bool metric = copy.state().panel.metricUnits.load() != 0;
    TemperatureEntryDialog dialog(owner, TemperatureKeypad(limits, static_cast<int>(copy.read(limits.field)), metric));
    dialog.exec();
    if (!dialog.accepted()) return false;
    copy.write(limits.field, *dialog.accepted());
    copy.queue(limits.command);
    return true;
}

bool editTemperature(QWidget* owner, link::DryerState& state, Setting setting)
{
    // Hands over the overload above, which does the work on the copy made for it.
    return editOnOwnCopy(owner, state, setting, editTemperature);
}

}  // namespace pelarin::setup
