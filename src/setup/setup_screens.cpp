/*
 * Builds the setup selection screens and the batch timers panel on request and connects their
 * buttons to dialogs. The shell calls create() for a window; the two setup menus are wired as they
 * are made, and a press on a wired button then goes through an accessor that makes its dialog once
 * and runs it over the menu. Dialogs that need others get them through the same accessors, so one
 * instance is shared however it is reached. Clocks, callbacks and the clock setter may arrive
 * before or after the dialogs that use them: they are kept here and also passed to a dialog
 * already made.
 */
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

// Makes no window yet. The state and registry are held by reference and handed on to screens and
// dialogs, so both must outlive them. Both hooks must be filled in, because the exit and menu
// actions call them without testing them first.
SetupScreens::SetupScreens(link::DryerState& state, ui::WindowRegistry& registry, SetupHooks hooks)
    : state_(state), registry_(registry), hooks_(std::move(hooks))
{
}

// Each case keeps the new window in its member as well as returning it, since the menu actions,
// editMiscSetpoint() and the header's getters use those members later. Nothing here looks for an
// earlier window: a second call with the same id makes another one and moves the member to it.
ui::PanelWindow* SetupScreens::create(WindowId id, QWidget* surface, const QString& title, QRect outer)
{
    switch (id) {
    case WindowId::TimerSelect:
        timers_ = new TimerSelectScreen(surface, title, outer, state_, registry_);
        // The id passed is that of the screen being left, so the shell's one return sequence
        // serves this screen, the temperature screen and the hardware menu alike.
        timers_->setExitAction([this] { hooks_.returnToMainScreen(WindowId::TimerSelect); });
        return timers_;
    case WindowId::TempSelect:
        temps_ = new TempSelectScreen(surface, title, outer, state_, registry_);
        temps_->setExitAction([this] { hooks_.returnToMainScreen(WindowId::TempSelect); });
        return temps_;
    case WindowId::SetupSelection:
        hardware_ = new HardwareSetupMenu(surface, title, outer, state_);
        // Wiring comes after the assignment because it sets the actions through the member, which
        // is null until then.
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

namespace {

// The dialog in `slot`, made by `make` the first time it is asked for.
template <typename T, typename Make>
T* madeOnce(T*& slot, Make make)
{
    // The slot is a reference to the member, so the assignment is what later calls see. It is
    // filled only after make() returns; a maker that asked for its own dialog, directly or through
    // another accessor, would therefore recurse without end. The dependencies below run one way
    // only: drying mode to continuous flow to five speed, and diagnostics to its test screens.
    if (!slot) slot = make();
    return slot;
}

}  // namespace

FiveSpeedDialog* SetupScreens::fiveSpeedDialog()
{
    return madeOnce(fiveSpeed_, [this] {
        auto* d = new FiveSpeedDialog(state_);
        // The status refresh repaints this and the next two while they are open.
        registry_.add(WindowId::BracketedFiveSpeed, d);
        return d;
    });
}

ContinuousFlowDialog* SetupScreens::continuousFlowDialog()
{
    return madeOnce(continuousFlow_, [this] {
        // Asking for the five speed dialog here makes it, and registers it, before this one. The
        // reference stays good because the slot is never replaced once filled.
        auto* d = new ContinuousFlowDialog(state_, *fiveSpeedDialog());
        registry_.add(WindowId::ContinuousFlowSetup, d);
        return d;
    });
}

StagedBatchDialog* SetupScreens::stagedBatchDialog()
{
    return madeOnce(stagedBatch_, [this] {
        auto* d = new StagedBatchDialog(state_);
        registry_.add(WindowId::StagedBatchSetup, d);
        return d;
    });
}

DryingModeDialog* SetupScreens::dryingModeDialog()
{
    // C++ leaves the order of the two argument calls open. Either order works, as each accessor
    // makes its own dialog and neither needs the other's.
    return madeOnce(dryingMode_, [this] { return new DryingModeDialog(state_, *continuousFlowDialog(), *stagedBatchDialog()); });
}

BurnerDifferentialDialog* SetupScreens::differentialDialog()
{
    return madeOnce(differential_, [this] { return new BurnerDifferentialDialog(state_); });
}

UnloadParametersDialog* SetupScreens::unloadParametersDialog()
{
    return madeOnce(unloadParameters_, [this] { return new UnloadParametersDialog(state_); });
}

PlenumTempManagerDialog* SetupScreens::plenumTempManagerDialog()
{
    return madeOnce(plenumTempManager_, [this] { return new PlenumTempManagerDialog(state_); });
}

BurnerModeDialog* SetupScreens::burnerModeDialog()
{
    return madeOnce(burnerMode_, [this] { return new BurnerModeDialog(state_); });
}

MoistureCalibrationDialog* SetupScreens::calibrationDialog()
{
    return madeOnce(calibration_, [this] {
        auto* d = new MoistureCalibrationDialog(state_);
        registry_.add(WindowId::MoistureCalibration, d);
        return d;
    });
}

HardwareSetupDialog* SetupScreens::hardwareSetupDialog()
{
    return madeOnce(hardwareSetup_, [this] {
        auto* d = new HardwareSetupDialog(state_);
        // Covers a callback given before the dialog existed; setHardwareChanged() covers one given
        // afterwards. Both halves are needed, because the dialog is made only when first asked
        // for.
        d->setHardwareChanged(hardwareChanged_);
        return d;
    });
}

LightOutputsDialog* SetupScreens::lightOutputsDialog()
{
    return madeOnce(lights_, [this] {
        auto* d = new LightOutputsDialog(state_);
        registry_.add(WindowId::SwitchLightOutputs, d);
        return d;
    });
}

SwitchTestDialog* SetupScreens::switchTestDialog()
{
    return madeOnce(switches_, [this] {
        auto* d = new SwitchTestDialog(state_);
        registry_.add(WindowId::SwitchTest, d);
        return d;
    });
}

MeterOutputDialog* SetupScreens::meterOutputDialog()
{
    return madeOnce(meterOutput_, [this] { return new MeterOutputDialog(state_); });
}

DiagnosticsDialog* SetupScreens::diagnosticsDialog()
{
    return madeOnce(diagnostics_, [this] {
        // The first press on Diagnostics makes up to five dialogs: the four passed here, where not
        // yet made, and then this one. The calibration dialog is the same instance the hardware
        // menu opens.
        auto* d = new DiagnosticsDialog(state_, *lightOutputsDialog(), *switchTestDialog(), *meterOutputDialog(),
                                        *calibrationDialog());
        registry_.add(WindowId::SystemDiagnostics, d);
        return d;
    });
}

UnloadBushelsDialog* SetupScreens::unloadBushelsDialog()
{
    return madeOnce(bushels_, [this] {
        auto* d = new UnloadBushelsDialog(state_);
        registry_.add(WindowId::UnloadBushelsSetup, d);
        return d;
    });
}

PrinterDialog* SetupScreens::printerDialog()
{
    return madeOnce(printer_, [this] { return new PrinterDialog(state_); });
}

SamplerDialog* SetupScreens::samplerDialog()
{
    return madeOnce(sampler_, [this] { return new SamplerDialog(state_); });
}

ClockDialog* SetupScreens::clockDialog()
{
    return madeOnce(clockDialog_, [this] {
        auto* d = new ClockDialog();
        // The dialog starts with the local clock as its source. Passing on an unset clock would
        // replace that with an empty function, so it is handed over only when one was given.
        if (clockNow_) d->setClock(clockNow_);
        // No test is needed here: null is also the dialog's own starting value, and means that the
        // clock cannot be set.
        d->setClockSetter(clockSetter_);
        return d;
    });
}

SavedSettingsDialog* SetupScreens::savedSettingsDialog()
{
    return madeOnce(savedSettings_, [this] { return new SavedSettingsDialog(state_); });
}

SystemInformationDialog* SetupScreens::systemInformationDialog()
{
    return madeOnce(information_, [this] {
        auto* d = new SystemInformationDialog();
        if (clockNow_) d->setClock(clockNow_);
        // Registered, unlike the release notes, because its text changes while it is open.
        registry_.add(WindowId::SystemInformation, d);
        return d;
    });
}

ReleaseNotesDialog* SetupScreens::releaseNotesDialog()
{
    return madeOnce(releaseNotes_, [] { return new ReleaseNotesDialog(); });
}

// The actions capture only this object and read the menu member when pressed, so the owner they
// pass is the menu held at that moment. The dialogs are likewise made at the press, not during
// wiring.
void SetupScreens::wireHardwareMenu()
{
    HardwareSetupMenu* menu = hardware_;
    menu->setExitAction([this] {
        // Leaving the setup menus lets the status refresh re-arrange the main screen again.
        state_.panel.viewApplyEnabled.store(1);
        hooks_.returnToMainScreen(WindowId::SetupSelection);
    });
    menu->setAction(kDryingModeButton, [this] { dryingModeDialog()->run(hardware_); });
    menu->setAction(kMcSetupButton, [this] {
        // The mode is read from the shadow at each press, so a changed mode takes effect the next
        // time without wiring again. Mode 0 opens the continuous flow dialog; any other value, 1
        // for example, opens the staged batch dialog.
        if (link::readField(state_.shadow, FieldId::DryingMode) == 0) continuousFlowDialog()->run(hardware_);
        else stagedBatchDialog()->run(hardware_);
    });
    menu->setAction(kUnloadParametersButton, [this] { unloadParametersDialog()->run(hardware_); });
    menu->setAction(kPlenumTempManagerButton, [this] { plenumTempManagerDialog()->run(hardware_); });
    menu->setAction(kBurnerModeButton, [this] { burnerModeDialog()->run(hardware_); });
    menu->setAction(kCalibrateMoistureButton, [this] { calibrationDialog()->run(hardware_); });
    menu->setAction(kExtendedSetupButton, [this] {
        // Moves between the menus by hiding one and showing the other. The view apply flag is left
        // alone, because the operator is still inside the setup menus; only the hardware menu's
        // exit sets it to 1.
        hooks_.setShown(WindowId::SetupSelection, false);
        hooks_.setShown(WindowId::ExtendedSetupSelection, true);
    });
}

void SetupScreens::wireExtendedMenu()
{
    // Exit goes back one level, to the hardware menu, and not to the main screen. Leaving setup
    // from here therefore takes two exits, and the second one turns view applying on again.
    extended_->setExitAction([this] {
        hooks_.setShown(WindowId::ExtendedSetupSelection, false);
        hooks_.setShown(WindowId::SetupSelection, true);
    });
    extended_->setAction(kDifferentialButton, [this] { differentialDialog()->run(extended_); });
    extended_->setAction(kDiagnosticsButton, [this] { diagnosticsDialog()->run(extended_); });
    extended_->setAction(kPrinterSetupButton, [this] { printerDialog()->run(extended_); });
    extended_->setAction(kSamplerCycleRateButton, [this] { samplerDialog()->run(extended_); });
    extended_->setAction(kBphCalibrationButton, [this] { unloadBushelsDialog()->run(extended_); });
    extended_->setAction(kSetTimeDateButton, [this] { clockDialog()->run(extended_); });
    extended_->setAction(kDryerModelButton, [this] { hardwareSetupDialog()->run(extended_); });
    extended_->setAction(kUserSavedDefaultsButton, [this] { savedSettingsDialog()->run(extended_); });
    extended_->setAction(kDataLoggerSetupButton, [this] {
        // Tested at the press rather than during wiring, so the hook may be given after the menu
        // was created.
        if (dataLoggerSetup_) dataLoggerSetup_(extended_);
    });
}

void SetupScreens::setDataLoggerSetup(std::function<void(QWidget*)> open) { dataLoggerSetup_ = std::move(open); }

// The temperature screen is the owner of the entry, so create() must have made that screen before
// this is called.
void SetupScreens::editMiscSetpoint(Setting setting) { editTemperature(temps_, state_, setting); }

void SetupScreens::setClock(platform::Clock now)
{
    // Stored first and then copied to each dialog from the member, because the argument is empty
    // of use after the move. Dialogs not yet made pick the clock up from the member in their
    // accessors.
    clockNow_ = std::move(now);
    if (clockDialog_) clockDialog_->setClock(clockNow_);
    if (information_) information_->setClock(clockNow_);
}

void SetupScreens::setClockSetter(platform::ClockSetter* setter)
{
    // Only the pointer is kept, and nothing here deletes it, so the setter must stay alive for as
    // long as the clock dialog can use it.
    clockSetter_ = setter;
    if (clockDialog_) clockDialog_->setClockSetter(setter);
}

void SetupScreens::setHardwareChanged(std::function<void()> changed)
{
    hardwareChanged_ = std::move(changed);
    // The dialog gets a copy of the stored callback, so a later change has to be passed on again,
    // as here.
    if (hardwareSetup_) hardwareSetup_->setHardwareChanged(hardwareChanged_);
}

void SetupScreens::openSystemInformation(QWidget* owner) { systemInformationDialog()->run(owner); }

void SetupScreens::openReleaseNotes(QWidget* owner) { releaseNotesDialog()->run(owner); }

std::vector<link::CommandId> SetupScreens::endOutputTests()
{
    // A screen never made drives nothing.
    if (meterOutput_) meterOutput_->leaveForExit();
    // Asked after leaveForExit(), so a write queued by that call is counted. It is asked even when
    // the meter screen was never made, so a write still pending from elsewhere is returned too. An
    // empty list means the caller has nothing to wait for.
    if (link::isPending(state_, link::CommandId::SetMeterCommandBits)) return {link::CommandId::SetMeterCommandBits};
    return {};
}

}  // namespace pelarin::setup
