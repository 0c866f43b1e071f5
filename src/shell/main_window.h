#pragma once
// The main window: the panel surface, the eighteen windows that make up the
// screens, the five main buttons, and the commands that move between them.

#include "link/dryer_state.h"
#include "logging/ui/logging_context.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "shell/logic/display_settings.h"
#include "setup/setup_ids.h"
#include "setup/setup_screens.h"
#include "ui/panel_surface.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"
#include "ui/window_registry.h"

#include <array>
#include <functional>
#include <memory>

namespace pelarin::status {
class DryerPictureWindow;
class PlenumPanelWindow;
class StatusLineWindow;
}

namespace pelarin::logging {
class GraphWindow;
class StatusChartWindow;
}

namespace pelarin::warnings {
class ShutdownRecorder;
class ShutdownHistoryDialog;
class WarningHelpDialog;
}  // namespace pelarin::warnings
namespace pelarin::status {
class MeterRollSpeedScreen;
}

namespace pelarin::shell {

class MoistureSetpointScreen;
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
    logging::LogSampler& logSampler;
    platform::Clock clock;
    warnings::ShutdownRecorder& recorder;  // the one way into the shutdown history
};

class MainWindow : public ui::PanelSurface {
public:
    explicit MainWindow(MainWindowContext context);

    ui::WindowRegistry& registry() { return registry_; }
    ui::PanelWindow* window(link::WindowId id) const { return registry_.get(id); }
    ui::PictureButton* mainButton(int command) const;
    WarningWindow* warningWindow() const { return warning_; }
    status::StatusLineWindow* statusLine() const { return statusLine_; }
    status::DryerPictureWindow* dryerPicture() const { return dryerPicture_; }
    status::PlenumPanelWindow* plenumPanel() const { return plenumPanel_; }
    logging::StatusChartWindow* statusChart() const { return chart_; }
    logging::GraphWindow* graph() const { return graph_; }
    // The dialogs are made when first asked for (the first screen needs none).
    warnings::WarningHelpDialog* warningHelp();
    warnings::ShutdownHistoryDialog* shutdownHistory();
    status::MeterRollSpeedScreen* meterRollScreen();
    MoistureSetpointScreen* moistureSetpointScreen();
    // The help dialog when made, else null: closing or stepping one never made is nothing.
    warnings::WarningHelpDialog* warningHelpIfMade() const { return help_; }
    // Where the history screen learns that EXIT was held long enough.
    void setHistoryClearGesture(std::function<bool()> take) { takeHistoryClear_ = std::move(take); }
    setup::SetupScreens& setupScreens() { return *setup_; }

    // "DAY DATA LOGGER SETUP - 19" over `owner`, modally (the size warning
    // and the extended setup menu open it here).
    void openDayLoggerSetup(QWidget* owner);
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
    // The view selection screen's HISTORY button.
    void openHistory();
    // The warning window's Help button: the help of the warning live now.
    void showWarningHelp();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createWindows();
    void runMoistureSetpoint();
    void createMainButtons();
    void showSelection(link::WindowId screen, bool alsoHideWarning);
    void setMainScreenShown(bool shown);
    void misc();
    void openMeterScreen();
    // True when the operator goes on despite the running learning period.
    bool askLearningPeriod();
    void showDefaultsWarning();
    void setShown(link::WindowId id, bool shown);
    logging::LoggingContext loggingContext() const;

    // Draws the first screen's pictures while the windows are made.
    ui::PicturePreparer pictures_;
    MainWindowContext ctx_;
    ui::WindowRegistry registry_;
    std::unique_ptr<setup::SetupScreens> setup_;
    std::array<ui::PictureButton*, 5> buttons_ {};
    WarningWindow* warning_ = nullptr;
    status::StatusLineWindow* statusLine_ = nullptr;
    status::DryerPictureWindow* dryerPicture_ = nullptr;
    status::PlenumPanelWindow* plenumPanel_ = nullptr;
    logging::StatusChartWindow* chart_ = nullptr;
    logging::GraphWindow* graph_ = nullptr;
    warnings::WarningHelpDialog* help_ = nullptr;
    warnings::ShutdownHistoryDialog* history_ = nullptr;
    status::MeterRollSpeedScreen* meterScreen_ = nullptr;
    MoistureSetpointScreen* moistureScreen_ = nullptr;
    std::function<bool()> takeHistoryClear_;
    bool meterScreenFromKnob_ = false;  // cleared when the meter-roll speed screen closes
};

}  // namespace pelarin::shell
