#pragma once
// "Modifying Temperature Setpoint - 22": one keypad with DELETE, CLEAR,
// DEFAULT, ACCEPT and CANCEL, in degrees F or, with metric units, degrees C.

#include "setup/entry_dialog.h"
#include "setup/logic/temperature_keypad.h"

#include <optional>

namespace pelarin::setup {

class TemperatureEntryDialog : public EntryDialog {
public:
    static constexpr const char* kTitle = "Modifying Temperature Setpoint - 22";
    static constexpr std::array<int, 10> kDigitKeys {1002, 1003, 1007, 1008, 1004, 1009, 1011, 1005, 1010, 1012};
    static constexpr int kDeleteKey = 1006;
    static constexpr int kClearKey = 1015;
    static constexpr int kDefaultKey = 1014;
    static constexpr int kAcceptKey = 1013;
    static constexpr int kCancelKey = 1001;

    TemperatureEntryDialog(QWidget* owner, const TemperatureKeypad& keypad);

    // After the run: the degrees F to send when ACCEPT found the value in range.
    const std::optional<int>& accepted() const { return accepted_; }
    const TemperatureKeypad& keypad() const { return keypad_; }

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    std::string valueText() const override;
    void accept();

    TemperatureKeypad keypad_;
    std::optional<int> accepted_;
};

// The entry for the setpoint of `limits` on `copy`, which has taken its
// command; shown in degrees C while MetricUnits is set. ACCEPT writes the
// copy and queues the command. True when queued.
bool editTemperature(QWidget* owner, WorkingCopy& copy, const SettingLimits& limits);
// The same on a copy of its own.
bool editTemperature(QWidget* owner, link::DryerState& state, Setting setting);

}  // namespace pelarin::setup
