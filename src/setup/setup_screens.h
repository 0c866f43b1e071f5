#pragma once
// The setup subsystem's windows as the shell sees them: the four selection
// screens, the batch drying timers panel, and the dialogs they open, made
// once and wired to each other. The shell makes each window through
// create() in its place of the creation order and gives the sequences that
// are its own (the return to the main screen).

#include "link/command_table.h"
#include "link/dryer_state.h"
#include "link/window_ids.h"
#include "platform/local_time.h"
#include "platform/system_clock.h"
#include "setup/logic/setting_limits.h"
#include "ui/panel_window.h"
#include "ui/window_registry.h"

#include <functional>
#include <vector>

namespace pelarin::setup {

class BatchTimersWindow;
class BurnerDifferentialDialog;
class BurnerModeDialog;
class ClockDialog;
class ContinuousFlowDialog;
class DiagnosticsDialog;
class HardwareSetupDialog;
class LightOutputsDialog;
class MeterOutputDialog;
class MoistureCalibrationDialog;
class PlenumTempManagerDialog;
class PrinterDialog;
class ReleaseNotesDialog;
class SamplerDialog;
class SavedSettingsDialog;
class SwitchTestDialog;
class SystemInformationDialog;
class UnloadBushelsDialog;
class UnloadParametersDialog;
class DryingModeDialog;
class ExtendedSetupMenu;
class FiveSpeedDialog;
class HardwareSetupMenu;
class StagedBatchDialog;
class TempSelectScreen;
class TimerSelectScreen;

struct SetupHooks {
    // The return-to-main-screen sequence, leaving `screen`.
    std::function<void(link::WindowId screen)> returnToMainScreen;
    // Shows a window (raised) or hides it.
    std::function<void(link::WindowId window, bool shown)> setShown;
};

class SetupScreens {
public:
    SetupScreens(link::DryerState& state, ui::WindowRegistry& registry, SetupHooks hooks);

    // The window `id` when it is one of the setup subsystem's, made now on
    // `surface` with the shell's title and place (registered by the caller);
    // null for any other id.
    ui::PanelWindow* create(link::WindowId id, QWidget* surface, const QString& title, QRect outer);

    // Hook for the day data logger setup screen (made by the data logging
    // screens): the extended menu's Data Logger Setup button runs it with the
    // menu as owner. Unset, the button does nothing.
    void setDataLoggerSetup(std::function<void(QWidget* owner)> open);

    // The MISC button's setpoint entries, over the temperature screen.
    void editMiscSetpoint(Setting setting);

    // The panel's clock: where the screens read it, and how the clock
    // screen sets it (unset: that screen says the clock cannot be set).
    void setClock(platform::Clock now);
    void setClockSetter(platform::ClockSetter* setter);
    // The hardware setup was accepted: the main screen is redrawn once the dryer has taken it.
    void setHardwareChanged(std::function<void()> changed);

    // The view selection screen's two information screens.
    void openSystemInformation(QWidget* owner);
    void openReleaseNotes(QWidget* owner);

    // The program is ending: outputs the test screens drive go back to
    // normal. The writes are queued; the commands returned must reach the
    // dryer before the link stops.
    std::vector<link::CommandId> endOutputTests();

    TimerSelectScreen* timerScreen() const { return timers_; }
    TempSelectScreen* temperatureScreen() const { return temps_; }
    HardwareSetupMenu* hardwareMenu() const { return hardware_; }
    ExtendedSetupMenu* extendedMenu() const { return extended_; }
    BatchTimersWindow* batchTimers() const { return batch_; }
    // The dialogs are made on first use, not with the menus: the first
    // screen needs none of them and the panel paints it sooner.
    DryingModeDialog* dryingModeDialog();
    ContinuousFlowDialog* continuousFlowDialog();
    StagedBatchDialog* stagedBatchDialog();
    FiveSpeedDialog* fiveSpeedDialog();
    BurnerDifferentialDialog* differentialDialog();
    UnloadParametersDialog* unloadParametersDialog();
    PlenumTempManagerDialog* plenumTempManagerDialog();
    BurnerModeDialog* burnerModeDialog();
    MoistureCalibrationDialog* calibrationDialog();
    HardwareSetupDialog* hardwareSetupDialog();
    DiagnosticsDialog* diagnosticsDialog();
    LightOutputsDialog* lightOutputsDialog();
    SwitchTestDialog* switchTestDialog();
    MeterOutputDialog* meterOutputDialog();
    UnloadBushelsDialog* unloadBushelsDialog();
    PrinterDialog* printerDialog();
    SamplerDialog* samplerDialog();
    ClockDialog* clockDialog();
    SavedSettingsDialog* savedSettingsDialog();
    SystemInformationDialog* systemInformationDialog();
    ReleaseNotesDialog* releaseNotesDialog();

private:
    void wireHardwareMenu();
    void wireExtendedMenu();

    link::DryerState& state_;
    ui::WindowRegistry& registry_;
    SetupHooks hooks_;
    std::function<void(QWidget*)> dataLoggerSetup_;
    // Given to the dialogs that need them when they are made.
    platform::Clock clockNow_;
    platform::ClockSetter* clockSetter_ = nullptr;
    std::function<void()> hardwareChanged_;

    // Owned by the panel surface, like every window; null until made.
    TimerSelectScreen* timers_ = nullptr;
    TempSelectScreen* temps_ = nullptr;
    HardwareSetupMenu* hardware_ = nullptr;
    ExtendedSetupMenu* extended_ = nullptr;
    BatchTimersWindow* batch_ = nullptr;
    FiveSpeedDialog* fiveSpeed_ = nullptr;
    ContinuousFlowDialog* continuousFlow_ = nullptr;
    StagedBatchDialog* stagedBatch_ = nullptr;
    DryingModeDialog* dryingMode_ = nullptr;
    BurnerDifferentialDialog* differential_ = nullptr;
    UnloadParametersDialog* unloadParameters_ = nullptr;
    PlenumTempManagerDialog* plenumTempManager_ = nullptr;
    BurnerModeDialog* burnerMode_ = nullptr;
    MoistureCalibrationDialog* calibration_ = nullptr;
    HardwareSetupDialog* hardwareSetup_ = nullptr;
    DiagnosticsDialog* diagnostics_ = nullptr;
    LightOutputsDialog* lights_ = nullptr;
    SwitchTestDialog* switches_ = nullptr;
    MeterOutputDialog* meterOutput_ = nullptr;
    UnloadBushelsDialog* bushels_ = nullptr;
    PrinterDialog* printer_ = nullptr;
    SamplerDialog* sampler_ = nullptr;
    ClockDialog* clockDialog_ = nullptr;
    SavedSettingsDialog* savedSettings_ = nullptr;
    SystemInformationDialog* information_ = nullptr;
    ReleaseNotesDialog* releaseNotes_ = nullptr;
};

}  // namespace pelarin::setup
