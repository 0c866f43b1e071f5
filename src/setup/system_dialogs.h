#pragma once
// "Set Time / Date - 18", "USER SETTINGS - 20", and the two information
// screens of the view selection screen: " SYSTEM INFORMATION / SOFTWARE
// VERSION - 32" and "Software Release Information - 30".

#include "platform/system_clock.h"
#include "setup/logic/clock_rules.h"
#include "setup/setup_controls.h"

#include <array>
#include <memory>
#include <vector>

namespace pelarin::setup {

class ClockDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Set Time / Date - 18";
    // By value: month, date, year, day, hour, minute.
    static constexpr std::array<int, 6> kBoxes {1146, 1147, 1148, 1149, 1150, 1151};
    static constexpr std::array<int, 6> kUp {1056, 1058, 1060, 1062, 1210, 1046};
    static constexpr std::array<int, 6> kDown {1055, 1057, 1059, 1061, 1211, 1045};
    static constexpr int kAmPm = 1152, kAm = 1048, kPm = 1047, kAccept = 1008, kCancel = 1009;

    ClockDialog();
    // Where the time comes from and how it is set (tests give their own, and
    // never touch the machine's clock). No setter: ACCEPT says the clock cannot be set.
    void setClock(platform::Clock now) { now_ = std::move(now); }
    void setClockSetter(platform::ClockSetter* setter) { setter_ = setter; }
    void run(QWidget* owner);
    const ClockRules& rules() const { return rules_; }

private:
    void refresh();
    void accept();

    ClockRules rules_;
    platform::Clock now_ = platform::localNow;
    platform::ClockSetter* setter_ = nullptr;
    std::vector<std::unique_ptr<StepperKeys>> steppers_;
};

class SavedSettingsDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "USER SETTINGS - 20";
    static constexpr int kSave = 2, kRestore = 3, kCancel = 1287;

    explicit SavedSettingsDialog(link::DryerState& state);
    void run(QWidget* owner);
};

class SystemInformationDialog : public TableDialog {
public:
    static constexpr const char* kTitle = " SYSTEM INFORMATION / SOFTWARE VERSION - 32";
    static constexpr int kFirstLine = 1245;  // to 1250
    static constexpr int kExit = 1244;

    SystemInformationDialog();
    void setClock(platform::Clock now) { now_ = std::move(now); }
    void run(QWidget* owner);
    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void sync();
    platform::Clock now_ = platform::localNow;
};

class ReleaseNotesDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Software Release Information - 30";
    static constexpr int kExit = 1332;

    ReleaseNotesDialog();
    void run(QWidget* owner);
};

}  // namespace pelarin::setup
