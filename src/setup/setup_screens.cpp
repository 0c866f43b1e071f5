#include "setup/setup_screens.h"

#include "setup/batch_timers_window.h"
#include "setup/burner_differential_dialog.h"
#include "setup/burner_mode_dialog.h"
#include "setup/calibration_dialogs.h"
#include "setup/diagnostics_dialogs.h"
#include "setup/drying_mode_dialogs.h"
#include "setup/five_speed_dialog.h"
#include "setup/hardware_setup_dialog.h"
#include "setup/printer_dialogs.h"
#include "setup/system_dialogs.h"
#include "setup/unload_dialogs.h"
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

    unloadParameters_ = new UnloadParametersDialog(state_);
    plenumTempManager_ = new PlenumTempManagerDialog(state_);
    burnerMode_ = new BurnerModeDialog(state_);
    calibration_ = new MoistureCalibrationDialog(state_);
    hardwareSetup_ = new HardwareSetupDialog(state_);
    lights_ = new LightOutputsDialog(state_);
    switches_ = new SwitchTestDialog(state_);
    meterOutput_ = new MeterOutputDialog(state_);
    diagnostics_ = new DiagnosticsDialog(state_, *lights_, *switches_, *meterOutput_, *calibration_);
    bushels_ = new UnloadBushelsDialog(state_);
    printer_ = new PrinterDialog(state_);
    sampler_ = new SamplerDialog(state_);
    clock_ = new ClockDialog();
    savedSettings_ = new SavedSettingsDialog(state_);
    information_ = new SystemInformationDialog();
    releaseNotes_ = new ReleaseNotesDialog();
    registry_.add(WindowId::MoistureCalibration, calibration_);
    registry_.add(WindowId::SystemDiagnostics, diagnostics_);
    registry_.add(WindowId::SwitchLightOutputs, lights_);
    registry_.add(WindowId::SwitchTest, switches_);
    registry_.add(WindowId::UnloadBushelsSetup, bushels_);
    registry_.add(WindowId::SystemInformation, information_);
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
    menu->setAction(kUnloadParametersButton, [this] { unloadParameters_->run(hardware_); });
    menu->setAction(kPlenumTempManagerButton, [this] { plenumTempManager_->run(hardware_); });
    menu->setAction(kBurnerModeButton, [this] { burnerMode_->run(hardware_); });
    menu->setAction(kCalibrateMoistureButton, [this] { calibration_->run(hardware_); });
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
    extended_->setAction(kDiagnosticsButton, [this] { diagnostics_->run(extended_); });
    extended_->setAction(kPrinterSetupButton, [this] { printer_->run(extended_); });
    extended_->setAction(kSamplerCycleRateButton, [this] { sampler_->run(extended_); });
    extended_->setAction(kBphCalibrationButton, [this] { bushels_->run(extended_); });
    extended_->setAction(kSetTimeDateButton, [this] { clock_->run(extended_); });
    extended_->setAction(kDryerModelButton, [this] { hardwareSetup_->run(extended_); });
    extended_->setAction(kUserSavedDefaultsButton, [this] { savedSettings_->run(extended_); });
    extended_->setAction(kDataLoggerSetupButton, [this] {
        if (dataLoggerSetup_) dataLoggerSetup_(extended_);
    });
}

void SetupScreens::setDataLoggerSetup(std::function<void(QWidget*)> open) { dataLoggerSetup_ = std::move(open); }

void SetupScreens::editMiscSetpoint(Setting setting) { editTemperature(temps_, state_, setting); }

void SetupScreens::setClock(platform::Clock now)
{
    clock_->setClock(now);
    information_->setClock(std::move(now));
}

void SetupScreens::setClockSetter(platform::ClockSetter* setter) { clock_->setClockSetter(setter); }

void SetupScreens::setHardwareChanged(std::function<void()> changed) { hardwareSetup_->setHardwareChanged(std::move(changed)); }

void SetupScreens::openSystemInformation(QWidget* owner) { information_->run(owner); }

void SetupScreens::openReleaseNotes(QWidget* owner) { releaseNotes_->run(owner); }

std::vector<link::CommandId> SetupScreens::endOutputTests()
{
    meterOutput_->leaveForExit();
    if (link::isPending(state_, link::CommandId::SetMeterCommandBits)) return {link::CommandId::SetMeterCommandBits};
    return {};
}

}  // namespace pelarin::setup
