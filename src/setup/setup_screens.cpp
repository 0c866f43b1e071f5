#include "setup/setup_screens.h"

#include "setup/batch_timers_window.h"
#include "setup/burner_differential_dialog.h"
#include "setup/drying_mode_dialogs.h"
#include "setup/five_speed_dialog.h"
#include "setup/setup_ids.h"
#include "setup/setup_menus.h"
#include "setup/temp_select_screen.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_select_screen.h"

namespace pelarin::setup {

using link::FieldId;
using link::WindowId;

SetupScreens::SetupScreens(link::DryerState& state, ui::WindowRegistry& registry, SetupHooks hooks)
    : state_(state), registry_(registry), hooks_(std::move(hooks))
{
}

ui::PanelWindow* SetupScreens::create(WindowId id, QWidget* surface, const QString& title, QRect outer)
{
    switch (id) {
    case WindowId::TimerSelect:
        timers_ = new TimerSelectScreen(surface, title, outer, state_, registry_);
        timers_->setExitAction([this] { hooks_.returnToMainScreen(WindowId::TimerSelect); });
        return timers_;
    case WindowId::TempSelect:
        temps_ = new TempSelectScreen(surface, title, outer, state_, registry_);
        temps_->setExitAction([this] { hooks_.returnToMainScreen(WindowId::TempSelect); });
        return temps_;
    case WindowId::SetupSelection:
        hardware_ = new HardwareSetupMenu(surface, title, outer, state_);
        makeDialogs();
        wireHardwareMenu();
        return hardware_;
    case WindowId::ExtendedSetupSelection:
        extended_ = new ExtendedSetupMenu(surface, title, outer, state_);
        wireExtendedMenu();
        return extended_;
    case WindowId::BatchDrying:
        batch_ = new BatchTimersWindow(surface, title, outer, state_);
        return batch_;
    default: return nullptr;
    }
}

void SetupScreens::makeDialogs()
{
    fiveSpeed_ = new FiveSpeedDialog(state_);
    continuousFlow_ = new ContinuousFlowDialog(state_, *fiveSpeed_);
    stagedBatch_ = new StagedBatchDialog(state_);
    dryingMode_ = new DryingModeDialog(state_, *continuousFlow_, *stagedBatch_);
    differential_ = new BurnerDifferentialDialog(state_);
    // The status refresh repaints these while they are open.
    registry_.add(WindowId::BracketedFiveSpeed, fiveSpeed_);
    registry_.add(WindowId::ContinuousFlowSetup, continuousFlow_);
    registry_.add(WindowId::StagedBatchSetup, stagedBatch_);
}

void SetupScreens::wireHardwareMenu()
{
    HardwareSetupMenu* menu = hardware_;
    menu->setExitAction([this] {
        // Leaving the setup menus lets the status refresh re-arrange the main screen again.
        state_.panel.viewApplyEnabled.store(1);
        hooks_.returnToMainScreen(WindowId::SetupSelection);
    });
    menu->setAction(kDryingModeButton, [this] { dryingMode_->run(hardware_); });
    menu->setAction(kMcSetupButton, [this] {
        if (link::readField(state_.shadow, FieldId::DryingMode) == 0) continuousFlow_->run(hardware_);
        else stagedBatch_->run(hardware_);
    });
    menu->setAction(kExtendedSetupButton, [this] {
        hooks_.setShown(WindowId::SetupSelection, false);
        hooks_.setShown(WindowId::ExtendedSetupSelection, true);
    });
}

void SetupScreens::wireExtendedMenu()
{
    extended_->setExitAction([this] {
        hooks_.setShown(WindowId::ExtendedSetupSelection, false);
        hooks_.setShown(WindowId::SetupSelection, true);
    });
    extended_->setAction(kDifferentialButton, [this] { differential_->run(extended_); });
    extended_->setAction(kDataLoggerSetupButton, [this] {
        if (dataLoggerSetup_) dataLoggerSetup_(extended_);
    });
}

void SetupScreens::setDataLoggerSetup(std::function<void(QWidget*)> open) { dataLoggerSetup_ = std::move(open); }

void SetupScreens::editMiscSetpoint(Setting setting) { editTemperature(temps_, state_, setting); }

}  // namespace pelarin::setup
