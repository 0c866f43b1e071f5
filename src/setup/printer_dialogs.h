/*
 * Declares the two dialogs with their control ids. Both work the same way: handlers set up in the
 * constructor change the rules_ member, and refresh() copies its values to the indicators. Callers
 * can read the rules through rules() but not change them.
 */
#pragma once
// " MOISTURE CONTROL PRINTER SETUP - 16" and "Moisture Sampler Setup", both
// from the extended setup menu.

#include "setup/logic/printer_rules.h"
#include "setup/setup_controls.h"

#include <array>
#include <memory>

namespace pelarin::setup {

class PrinterDialog : public TableDialog {
public:
    static constexpr const char* kTitle = " MOISTURE CONTROL PRINTER SETUP - 16";
    // Ids need to be distinct only within one dialog: 1050 is SELECT here and the 2 Hour delay in
    // SamplerDialog.
    static constexpr int kPrint = 1053, kSelect = 1050, kEnabled = 1052, kDisabled = 1051;
    static constexpr int kBinUp = 1054, kBinDown = 1055, kBin = 1146, kAccept = 1229;
    // CORN, WHEAT, SOYBEANS, RICE and the indicators beside them.
    static constexpr std::array<int, 4> kGrains {1056, 1057, 1058, 1059};
    static constexpr std::array<int, 4> kGrainShown {1319, 1320, 1321, 1322};

    explicit PrinterDialog(link::DryerState& state);
    void run(QWidget* owner);
    const PrinterRules& rules() const { return rules_; }

private:
    void refresh();
    void print();

    PrinterRules rules_;
    IndicatorGroup grains_;
    // Held by pointer, since it attaches to controls that exist only once the constructor body has
    // made them.
    std::unique_ptr<StepperKeys> bin_;
};

class SamplerDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Moisture Sampler Setup";
    static constexpr int kActionSelect = 1337, kDelaySelect = 1338, kMaxTimeSelect = 1339;
    static constexpr std::array<int, 2> kActions {1336, 1046};
    // The order matters: the index is the value SamplerRules returns, so kDelays[1] is checked
    // when delay() is 1.
    static constexpr std::array<int, 4> kDelays {1047, 1048, 1049, 1050};
    static constexpr std::array<int, 4> kMaxTimes {1051, 1052, 1053, 1054};
    static constexpr int kHelp = 1340, kAccept = 1335;

    explicit SamplerDialog(link::DryerState& state);
    void run(QWidget* owner);
    const SamplerRules& rules() const { return rules_; }

private:
    void refresh();

    SamplerRules rules_;
    IndicatorGroup actions_;
    IndicatorGroup delays_;
    IndicatorGroup maxTimes_;
};

}  // namespace pelarin::setup
