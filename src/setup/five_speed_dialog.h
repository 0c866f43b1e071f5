#pragma once
// "BRACKETED 5 SPEED MOISTURE CONTROL SETUP - 23": the two limit pairs around
// the setpoint and the two speed offsets around the middle speed.

#include "setup/logic/five_speed_rules.h"
#include "setup/table_dialog.h"

namespace pelarin::setup {

class FiveSpeedDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "BRACKETED 5 SPEED MOISTURE CONTROL SETUP - 23";
    static constexpr int kLeftInc = 1242, kLeftDec = 2, kRightInc = 1243, kRightDec = 3;
    static constexpr int kSelect = 1244, kDefaults = 1246, kAccept = 1245;
    static constexpr int kLimitGroup = 2001;  // the left group; its title names the scheme

    explicit FiveSpeedDialog(link::DryerState& state);

    // `scheme` is the unload scheme chosen in the dialog that opens this one.
    void run(QWidget* owner, int scheme);
    const FiveSpeedRules& rules() const { return rules_; }

    void paintClient(QPainter& painter, const QRect& dirty) override;

    // What the boxes show now.
    struct Texts {
        std::array<std::string, FiveSpeedRules::kRows> limit;
        std::array<std::string, FiveSpeedRules::kRows> offset;
        std::array<std::string, FiveSpeedRules::kRows> actual;
    };
    Texts shownTexts() const;

private:
    void refresh();

    FiveSpeedRules rules_;
    bool refreshPosted_ = false;
};

}  // namespace pelarin::setup
