#pragma once
// The setup subsystem's windows as the shell sees them: the four selection
// screens, the batch drying timers panel, and the dialogs they open, made
// once and wired to each other. The shell makes each window through
// create() in its place of the creation order and gives the sequences that
// are its own (the return to the main screen).

#include "link/dryer_state.h"
#include "link/window_ids.h"
#include "setup/logic/setting_limits.h"
#include "ui/panel_window.h"
#include "ui/window_registry.h"

#include <functional>

namespace pelarin::setup {

class BatchTimersWindow;
class BurnerDifferentialDialog;
class ContinuousFlowDialog;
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

    TimerSelectScreen* timerScreen() const { return timers_; }
    TempSelectScreen* temperatureScreen() const { return temps_; }
    HardwareSetupMenu* hardwareMenu() const { return hardware_; }
    ExtendedSetupMenu* extendedMenu() const { return extended_; }
    BatchTimersWindow* batchTimers() const { return batch_; }
    DryingModeDialog* dryingModeDialog() const { return dryingMode_; }
    ContinuousFlowDialog* continuousFlowDialog() const { return continuousFlow_; }
    StagedBatchDialog* stagedBatchDialog() const { return stagedBatch_; }
    FiveSpeedDialog* fiveSpeedDialog() const { return fiveSpeed_; }
    BurnerDifferentialDialog* differentialDialog() const { return differential_; }

private:
    void makeDialogs();
    void wireHardwareMenu();
    void wireExtendedMenu();

    link::DryerState& state_;
    ui::WindowRegistry& registry_;
    SetupHooks hooks_;
    std::function<void(QWidget*)> dataLoggerSetup_;

    // Owned by the panel surface, like every window.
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
};

}  // namespace pelarin::setup
