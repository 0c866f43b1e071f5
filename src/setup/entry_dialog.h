#pragma once
// What the timer and temperature entry dialogs share: a template in the
// 10-point font opened over its owner, the value box painted at the panel's
// pixels, keys that act on the keypad and then show the value, and ACCEPT's
// refusal of a value out of range.

#include "setup/logic/setting_limits.h"
#include "setup/logic/working_copy.h"
#include "ui/modal.h"

#include <QPoint>
#include <QRect>
#include <array>
#include <functional>
#include <string>

namespace pelarin::setup {

class EntryDialog : public ui::PanelDialog {
protected:
    // `templateWidth` × `templateHeight` dialog units of the 10-point font.
    EntryDialog(const char* title, QWidget* owner, int templateWidth, int templateHeight);

    // The value as the box shows it.
    virtual std::string valueText() const = 0;
    // Shows the value anew (and as the client's description).
    void changed();
    // A key that runs `act`, then shows the value.
    void addKey(int id, const char* text, QRect geometry, std::function<void()> act);
    // A grid of digit keys at `grid` that give `act` their digit, then show the value.
    void addDigits(QPoint grid, const std::array<int, 10>& ids, std::function<void(int)> act);
    // ACCEPT's end: the run ends with 1; out of range, with the warning and 0.
    void finishAccept(bool inRange);
    // The value box: black, the value right-aligned in blue.
    void paintValue(QPainter& painter);
};

// `edit` (editTimer or editTemperature) on a working copy of its own that has
// taken the setting's command. True when queued.
bool editOnOwnCopy(QWidget* owner, link::DryerState& state, Setting setting,
                   bool (*edit)(QWidget*, WorkingCopy&, const SettingLimits&));

}  // namespace pelarin::setup
