#pragma once
// "Select Burner Mode - 10": how each fan/heater's burner is fired.

#include "setup/logic/diagnostics_rules.h"
#include "setup/table_dialog.h"

#include <array>

namespace pelarin::setup {

class BurnerModeDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Select Burner Mode - 10";
    // By fan/heater 1 to 6: SELECT and the three boxes.
    static constexpr std::array<int, 6> kSelect {1090, 1091, 1092, 1093, 1094, 1095};
    static constexpr std::array<int, 6> kHiLo {1045, 1048, 1051, 1054, 1057, 1060};
    static constexpr std::array<int, 6> kOnOff {1046, 1049, 1052, 1055, 1058, 1061};
    static constexpr std::array<int, 6> kAuto {1047, 1050, 1053, 1056, 1059, 1062};
    static constexpr int kAllHiLo = 1064, kAllOnOff = 1065, kAllAuto = 1066, kAccept = 1044, kCancel = 1063;

    explicit BurnerModeDialog(link::DryerState& state);
    void run(QWidget* owner);
    const BurnerModeRules& rules() const { return rules_; }

private:
    void refresh();

    BurnerModeRules rules_;
};

}  // namespace pelarin::setup
