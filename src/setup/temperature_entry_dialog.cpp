#include "setup/temperature_entry_dialog.h"

#include "setup/setup_dialog.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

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

const QRect kValueBox(QPoint(150, 40), QPoint(397, 109));
constexpr QColor kValueColour(50, 0, 250);

}  // namespace

TemperatureEntryDialog::TemperatureEntryDialog(QWidget* owner, const TemperatureKeypad& keypad)
    : ui::PanelDialog(kTitle, dialogRect(owner, dluSize(kTemplateWidth, kTemplateHeight, ui::DialogFont::System10))),
      keypad_(keypad)
{
    setOwner(owner);
    QWidget* c = client();
    addDigitKeys(c, kGrid, kDigitKeys, [this](int d) {
        keypad_.digit(d);
        changed();
    });
    auto key = [&](int id, const char* text, QRect r, void (TemperatureKeypad::*act)()) {
        addButton(c, id, text, r, [this, act] {
            (keypad_.*act)();
            changed();
        });
    };
    key(kDeleteKey, "DELETE", rightOfZero(kGrid), &TemperatureKeypad::deleteDigit);
    key(kClearKey, "CLEAR", functionKey(kGrid, kClearRow), &TemperatureKeypad::clear);
    key(kDefaultKey, "DEFAULT", functionKey(kGrid, kDefaultRow), &TemperatureKeypad::loadDefault);
    addButton(c, kAcceptKey, "ACCEPT", functionKey(kGrid, kAcceptRow), [this] { accept(); });
    addButton(c, kCancelKey, "CANCEL", functionKey(kGrid, kCancelRow), [this] { done(0); });
    changed();
}

void TemperatureEntryDialog::changed()
{
    client()->setAccessibleDescription(qs(temperatureValueText(keypad_.shown(), keypad_.metric())).trimmed());
    invalidate(kValueBox);
}

void TemperatureEntryDialog::accept()
{
    const TemperatureResult r = keypad_.accept();
    if (!r.inRange) {
        ui::messageBox(this, "The value entered is out of range.", "WARNING!", ui::MbButtons::Ok);
        done(0);
        return;
    }
    accepted_ = r.fahrenheit;
    done(1);
}

void TemperatureEntryDialog::paintClient(QPainter& p, const QRect& dirty)
{
    ui::PanelDialog::paintClient(p, dirty);
    p.fillRect(kValueBox, Qt::black);
    p.setPen(kValueColour);
    // Height 60 where it fits; the panel's face is wider than the original's.
    const QString value = qs(temperatureValueText(keypad_.shown(), keypad_.metric()));
    p.setFont(ui::fitToWidth(ui::fontByHeight(60, 900), value, kValueBox.width()));
    p.drawText(kValueBox, Qt::AlignRight | Qt::AlignVCenter, value);
}

bool editTemperature(QWidget* owner, WorkingCopy& copy, const SettingLimits& limits)
{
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
    const SettingLimits& limits = limitsOf(setting);
    WorkingCopy copy(state);
    copy.take(limits.command);
    return editTemperature(owner, copy, limits);
}

}  // namespace pelarin::setup
