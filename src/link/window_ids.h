#pragma once
// Names of the windows and screens that the status refresh asks to repaint.
// The user interface maps each id to its widget.

#include <cstdint>

namespace pelarin::link {

enum class WindowId : std::uint16_t {
    // The main screen's windows, in creation order.
    AutoStart,
    ViewSelection,
    Warning,
    LineGraph,
    AverageValues,
    BootLoader,
    CustomView,
    UnloadStatus,
    DryerLeftStatusBar,
    DryerRightStatusBar,
    ButtonBar,
    TimerSelect,
    TempSelect,
    SetupSelection,
    ExtendedSetupSelection,
    Graph,
    DryerPic,
    BatchDrying,
    DrawGraph,
    MiscButton,
    // Child windows of the selection screens.
    OutOfGrainChild,
    LoadDelayChild,
    UnloadDelayChild,
    FanDelayChild,
    PlenumSetpointChild,
    GrainTempSetpointChild,
    // Dialogs that repaint while open.
    MeterRollSpeed,           // meter-roll speed screen
    SystemDiagnostics,        // System Diagnostics - 14
    UnloadBushelsSetup,       // UNLOAD BUSHELS SETUP SCREEN - 17
    SwitchLightOutputs,       // Display I/O Switch Light Outputs - 28
    SwitchTest,               // switch test screen
    MoistureCalibration,      // MOISTURE SENSOR CALIBRATION - 13
    MoistureSetpoint,         // MOISTURE SETPOINT - 26
    BracketedFiveSpeed,       // BRACKETED 5 SPEED MOISTURE CONTROL SETUP - 23
    ContinuousFlowSetup,      // CONTINUOUS FLOW SETUP - 08
    StagedBatchSetup,         // STAGED BATCH SETUP - 09
    WarningHelp,              // the help screen of a warning
    ShutdownHistory,          // Shutdown History -29
    SystemInformation,        // SYSTEM INFORMATION / SOFTWARE VERSION - 32
    Count
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace pelarin::link
