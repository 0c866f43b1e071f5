#pragma once
// PelarinDryer's start-up routine, the three periodic timers and the main
// loop's check of the link's requests.

#include "link/command_table.h"
#include "link/display_link.h"
#include "link/dryer_state.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "platform/system_clock.h"
#include "shell/logic/display_settings.h"
#include "shell/logic/options.h"
#include "shell/logic/periodic_tasks.h"
#include "telemetry/telemetry_options.h"

#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

namespace pelarin::ui {
class QtHandover;
}
namespace pelarin::warnings {
class ShutdownRecorder;
}
namespace pelarin::logging {
class LogSampler;
struct LogTickOutcome;
}
namespace pelarin::telemetry {
class Telemetry;
}

namespace pelarin::shell {

class MainWindow;
class QtPeriodicPort;

// Timer ids and periods of the main window's timers.
inline constexpr int kPaceTimerId = 0x9001;
inline constexpr int kSecondTimerId = 0x9002;
inline constexpr int kFastTimerId = 0x901E;
inline constexpr int kPacePeriodMs = 175;
inline constexpr int kSecondPeriodMs = 1000;
inline constexpr int kFastPeriodMs = 100;

class PanelApp {
public:
    // `clockSetter` sets the clock from the clock screen (null: the system's and the hardware clock).
    explicit PanelApp(const ProgramOptions& options, platform::Clock clock = platform::localNow,
                      std::shared_ptr<platform::ClockSetter> clockSetter = nullptr);
    ~PanelApp();

    // Publishes to an MQTT broker from start() on (its own thread); without
    // this call the panel opens no socket.
    void enableTelemetry(telemetry::TelemetryOptions options);

    // The start-up routine; false when the main window could not be made.
    // `openLink` false leaves the port closed (screenshots, UI tests).
    bool start(bool openLink = true, bool startTimers = true);
    MainWindow* mainWindow() const { return mainWindow_.get(); }
    void bringToFront();

    // The main loop's check after every event.
    void afterEvent();

    link::DryerState& state() { return state_; }
    link::LinkState& linkState() { return linkState_; }
    PeriodicTasks& tasks() { return *tasks_; }
    link::StatusRefresh& refresh() { return *refresh_; }
    logging::LogSampler& logSampler() { return *logSampler_; }
    DisplaySettings& settings() { return settings_; }

    void paceTick();
    void secondTick();
    void fastTick();

private:
    void startTimers();
    void startTelemetry();
    void logStep(const platform::LocalTime& now);
    // Lets the link carry these writes (at most a few cycles) before it stops.
    void carryWrites(const std::vector<link::CommandId>& commands);

    ProgramOptions options_;
    platform::Clock clock_;
    std::shared_ptr<platform::ClockSetter> clockSetter_;
    platform::CePaths paths_;
    platform::RegistryStore registry_;
    DisplaySettings settings_;
    link::DryerState state_;
    link::LinkState linkState_;
    std::unique_ptr<warnings::ShutdownRecorder> recorder_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<ui::QtHandover> handover_;
    std::unique_ptr<link::StatusRefresh> refresh_;
    std::unique_ptr<link::RecordBuilder> builder_;
    std::unique_ptr<link::DisplayLink> link_;
    std::unique_ptr<QtPeriodicPort> port_;
    std::unique_ptr<PeriodicTasks> tasks_;
    std::unique_ptr<logging::LogSampler> logSampler_;
    std::optional<telemetry::TelemetryOptions> telemetryOptions_;
    std::unique_ptr<telemetry::Telemetry> telemetry_;
    // A screen of the after-event check is posted or open.
    bool meterScreenPosted_ = false;
    bool defaultsWarningPosted_ = false;
    QTimer paceTimer_;
    QTimer secondTimer_;
    QTimer fastTimer_;
};

// Hides the platform's taskbar: the auto-hide value, written at every start.
void hideTaskbar(platform::RegistryStore& registry);

}  // namespace pelarin::shell
