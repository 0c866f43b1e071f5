#pragma once
// PelarinDryer's start-up routine and the three periodic timers.

#include "link/display_link.h"
#include "link/dryer_state.h"
#include "link/handover.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "shell/logic/options.h"

#include <QTimer>
#include <QWidget>
#include <memory>

namespace pelarin::shell {

// Timer ids and periods of the main window's timers.
inline constexpr int kPaceTimerId = 0x9001;
inline constexpr int kSecondTimerId = 0x9002;
inline constexpr int kFastTimerId = 0x901E;
inline constexpr int kPacePeriodMs = 175;
inline constexpr int kSecondPeriodMs = 1000;
inline constexpr int kFastPeriodMs = 100;

class PanelApp {
public:
    explicit PanelApp(const ProgramOptions& options);
    ~PanelApp();

    // The start-up routine; false when the main window could not be made.
    bool start();
    QWidget* mainWindow() const { return mainWindow_.get(); }
    void bringToFront();

    // The main loop's check after every event.
    void afterEvent();

    link::DryerState& state() { return state_; }
    link::LinkState& linkState() { return linkState_; }

private:
    void startTimers();
    void paceTick();
    void secondTick();
    void fastTick();

    ProgramOptions options_;
    platform::CePaths paths_;
    platform::RegistryStore registry_;
    link::DryerState state_;
    link::LinkState linkState_;
    std::unique_ptr<link::LinkHandover> handover_;
    std::unique_ptr<link::StatusRefresh> refresh_;
    std::unique_ptr<link::RecordBuilder> builder_;
    std::unique_ptr<link::DisplayLink> link_;
    std::unique_ptr<QWidget> mainWindow_;
    QTimer paceTimer_;
    QTimer secondTimer_;
    QTimer fastTimer_;
};

// Hides the platform's taskbar: the auto-hide value, written at every start.
void hideTaskbar(platform::RegistryStore& registry);

}  // namespace pelarin::shell
