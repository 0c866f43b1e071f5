#pragma once
// The drying mode dialogs: "Drying Mode Selection - 07", "CONTINUOUS FLOW
// SETUP - 08" and "STAGED BATCH SETUP - 09". Each is made once and opened as
// often as asked; every opening starts from the dryer's values.

#include "setup/logic/drying_mode_rules.h"
#include "setup/table_dialog.h"

#include <QPointer>

namespace pelarin::setup {

class FiveSpeedDialog;

class ContinuousFlowDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "CONTINUOUS FLOW SETUP - 08";

    ContinuousFlowDialog(link::DryerState& state, FiveSpeedDialog& fiveSpeed);

    // ACCEPT also closes `modeSelection` when it is open.
    void run(QWidget* owner, ui::PanelDialog* modeSelection = nullptr);
    const ContinuousFlowRules& rules() const { return rules_; }

private:
    void refresh();
    void accept();

    ContinuousFlowRules rules_;
    FiveSpeedDialog& fiveSpeed_;
    QPointer<ui::PanelDialog> modeSelection_;
};

class StagedBatchDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "STAGED BATCH SETUP - 09";

    explicit StagedBatchDialog(link::DryerState& state);

    void run(QWidget* owner, ui::PanelDialog* modeSelection = nullptr);
    const StagedBatchRules& rules() const { return rules_; }

private:
    void refresh();
    void accept();
    void dual();

    StagedBatchRules rules_;
    QPointer<ui::PanelDialog> modeSelection_;
};

class DryingModeDialog : public TableDialog {
public:
    static constexpr const char* kTitle = "Drying Mode Selection - 07";

    DryingModeDialog(link::DryerState& state, ContinuousFlowDialog& continuousFlow, StagedBatchDialog& stagedBatch);

    void run(QWidget* owner);
    const DryingModeRules& rules() const { return rules_; }

private:
    void refresh();
    void moistureControlSetup();

    DryingModeRules rules_;
    ContinuousFlowDialog& continuousFlow_;
    StagedBatchDialog& stagedBatch_;
};

}  // namespace pelarin::setup
