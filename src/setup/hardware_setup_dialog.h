#pragma once
// "DRYER HARDWARE SETUP - 05" (the extended setup menu's Dryer Model).

#include "setup/logic/hardware_rules.h"
#include "setup/setup_controls.h"

#include <functional>
#include <map>

namespace pelarin::setup {

class HardwareSetupDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "DRYER HARDWARE SETUP - 05";
    static constexpr int kModulesSelect = 1009, kLoadSelect = 1010, kLengthSelect = 1012, kFanHeatersSelect = 1008;
    static constexpr int kFuelSelect = 1011, kSamplerSelect = 1014, kAccept = 1013;
    static constexpr int kSamplerShown = 1070, kFourInch = 1052, kSevenInch = 1294;
    // Indicators by code.
    static constexpr std::array<int, 3> kModules {1056, 1055, 1054};
    static constexpr std::array<int, 3> kLoadSystems {1057, 1058, 1059};
    static constexpr std::array<int, 5> kFanHeaters {1050, 1049, 1048, 1053, 1051};
    static constexpr std::array<int, 4> kFuels {1060, 1061, 1062, 1063};
    static constexpr std::array<int, 15> kLengths {1045, 1046, 1047, 1064, 1065, 1066, 1067, 1068,
                                                   1069, 1073, 1074, 1075, 1076, 1077, 1078};
    // Group boxes (ids of our own).
    static constexpr int kModulesGroup = 2001, kLoadGroup = 2002, kFanHeatersGroup = 2003, kFuelGroup = 2004;
    static constexpr int kLengthGroup = 2005, kRollSizeGroup = 2006, kSamplerGroup = 2007;

    explicit HardwareSetupDialog(link::DryerState& state);

    // ACCEPT/EXIT also asks for the main screen to be redrawn once the dryer has taken the settings.
    void setHardwareChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    void run(QWidget* owner);
    const HardwareRules& rules() const { return rules_; }

private:
    void applyLayout();
    void refresh();
    void sampler();

    HardwareRules rules_;
    IndicatorGroup modules_;
    IndicatorGroup load_;
    IndicatorGroup fanHeaters_;
    IndicatorGroup fuel_;
    IndicatorGroup length_;
    std::function<void()> changed_;
    std::map<int, QRect> standardPlaces_;  // of the controls the fan-only layout moves
};

}  // namespace pelarin::setup
