#pragma once
// The main window: the panel surface, the eighteen windows that make up the
// screens, the five main buttons, and the commands that move between them.

#include "link/dryer_state.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "shell/logic/display_settings.h"
#include "setup/setup_ids.h"
#include "setup/setup_screens.h"
#include "ui/panel_surface.h"
#include "ui/picture_button.h"
#include "ui/window_registry.h"

#include <array>
#include <functional>
#include <memory>

namespace pelarin::shell {

class ViewSelectionWindow;
class WarningWindow;

// Command ids of the main window.
enum MainCommand : int {
    kCmdTimers = 0x8801,
    kCmdTemps = 0x8802,
    kCmdSetup = 0x8803,
    kCmdView = 0x8804,
    kCmdMisc = 0x8805,
    kCmdMeterScreen = 0x8806,
    kCmdDefaultsWarning = 0x8807,
};

// Exit buttons of the four selection screens (the setup screens').
inline constexpr int kTimerSelectExit = setup::kTimerSelectExit;
inline constexpr int kTempSelectExit = setup::kTempSelectExit;
inline constexpr int kSetupSelectionExit = setup::kSetupSelectionExit;
inline constexpr int kExtendedSetupExit = setup::kExtendedSetupExit;

// The batch drying window's timer buttons.
inline constexpr int kBatchDry = setup::kBatchDry;
inline constexpr int kBatchHiHeat = setup::kBatchHiHeat;
inline constexpr int kBatchLoHeat = setup::kBatchLoHeat;
inline constexpr int kBatchCool = setup::kBatchCool;
inline constexpr int kBatchUnload = setup::kBatchUnload;

struct MainWindowContext {
    link::DryerState& state;
    link::LinkState& link;
    platform::RegistryStore& registry;
    const platform::CePaths& paths;
    std::string fileManager;  // opens the manuals folder
    DisplaySettings& settings;
};

class MainWindow : public ui::PanelSurface {
public:
    explicit MainWindow(MainWindowContext context);

    ui::WindowRegistry& registry() { return registry_; }
    ui::PanelWindow* window(link::WindowId id) const { return registry_.get(id); }
    ui::PictureButton* mainButton(int command) const;
    WarningWindow* warningWindow() const { return warning_; }
    setup::SetupScreens& setupScreens() { return *setup_; }

    // A command from a button or the main loop.
    void command(int id);
    void applyView();
    void updateBatchTimerButtons();
    void returnToMainScreen(link::WindowId leaving);
    // MISC drawn locked while MiscButtonLock is 1.
    void refreshMiscFace();

    // Chart (false) or graph (true) view chosen on the view selection screen.
    void chooseView(bool graph);
    void openManuals();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createWindows();
    void createMainButtons();
    void showSelection(link::WindowId screen, bool alsoHideWarning);
    void setMainScreenShown(bool shown);
    void misc();
    void openMeterScreen();
    // True when the operator goes on despite the running learning period.
    bool askLearningPeriod();
    void showDefaultsWarning();
    void setShown(link::WindowId id, bool shown);

    MainWindowContext ctx_;
    ui::WindowRegistry registry_;
    std::unique_ptr<setup::SetupScreens> setup_;
    std::array<ui::PictureButton*, 5> buttons_ {};
    WarningWindow* warning_ = nullptr;
    bool meterScreenFromKnob_ = false;  // the meter-roll speed screen reads and clears it
};

}  // namespace pelarin::shell
