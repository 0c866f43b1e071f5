#pragma once
// "MODIFYING TIMER SETPOINT - 21": two keypads, minutes on the left and
// seconds on the right, DEFAULT, ACCEPT and CANCEL, over an entry block.

#include "setup/entry_dialog.h"
#include "setup/logic/timer_keypad.h"

#include <optional>

namespace pelarin::setup {

class TimerEntryDialog : public EntryDialog {
public:
    static constexpr const char* kTitle = "MODIFYING TIMER SETPOINT - 21";
    static constexpr int kDefaultKey = 1066;
    static constexpr int kAcceptKey = 1090;
    static constexpr int kCancelKey = 1089;
    static constexpr int kMinutesDelete = 1073;
    static constexpr int kSecondsDelete = 1084;
    static constexpr std::array<int, 10> kMinutesKeys {1046, 1068, 1071, 1072, 1069, 1074, 1076, 1070, 1075, 1077};
    static constexpr std::array<int, 10> kSecondsKeys {1078, 1079, 1082, 1083, 1080, 1085, 1087, 1081, 1086, 1088};

    // Opens centred over `owner` and kept on the screen.
    TimerEntryDialog(QWidget* owner, const TimerEntryBlock& block);

    // After the run: the value ACCEPT found in range; none after CANCEL or a refusal.
    const std::optional<MinSec>& accepted() const { return accepted_; }
    const TimerKeypad& keypad() const { return keypad_; }

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    std::string valueText() const override;
    void accept();

    TimerKeypad keypad_;
    std::optional<MinSec> accepted_;
};

// The entry for the timer of `limits` on `copy`, which has taken its command:
// ACCEPT writes the copy and queues the command. True when queued.
bool editTimer(QWidget* owner, WorkingCopy& copy, const SettingLimits& limits);
// The same on a copy of its own.
bool editTimer(QWidget* owner, link::DryerState& state, Setting setting);

}  // namespace pelarin::setup
