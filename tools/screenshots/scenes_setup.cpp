// Scenes of the setup screens.

#include "link/field_table.h"
#include "scenes.h"
#include "setup/batch_timers_window.h"
#include "setup/burner_differential_dialog.h"
#include "setup/burner_mode_dialog.h"
#include "setup/calibration_dialogs.h"
#include "setup/diagnostics_dialogs.h"
#include "setup/hardware_setup_dialog.h"
#include "setup/printer_dialogs.h"
#include "setup/system_dialogs.h"
#include "setup/unload_dialogs.h"
#include "setup/drying_mode_dialogs.h"
#include "setup/five_speed_dialog.h"
#include "setup/setup_ids.h"
#include "setup/setup_menus.h"
#include "setup/temp_select_screen.h"
#include "setup/timer_select_screen.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/controls.h"

#include <QAbstractButton>

namespace pelarin::screenshots {

namespace {

using link::FieldId;

// A three-fan/heater continuous-flow dryer with its settings as a season starts.
void configuredDryer(shell::PanelApp& app)
{
    // Starts from the running dryer; the fields below overwrite what it set.
    runningDryer(app);
    // The number of fan/heaters is stored one less than it is, so 2 stands for three. Times such
    // as the load delay are in seconds, 2 * 60 being two minutes, and the moisture setpoint is in
    // tenths of a percent, 155 for 15.5 %.
    setFields(app, {{FieldId::NumFanHeaters, 2},
                    {FieldId::LoadDelayPreset, 2 * 60},
                    {FieldId::OutOfGrainPreset, 8 * 60},
                    {FieldId::FanDelayPreset, 3},
                    {FieldId::CoolDownPreset, 15 * 60},
                    {FieldId::UnloadDelayPreset, 60},
                    {FieldId::PlenumSetpoint1, 180},
                    {FieldId::PlenumSetpoint2, 190},
                    {FieldId::PlenumSetpoint3, 200},
                    {FieldId::GrainTempSetpoint, 105},
                    {FieldId::UnloadMode, 4},
                    {FieldId::ViewAndSelectFlags, 0x30},
                    {FieldId::DryingCriteriaTemp, 150},
                    {FieldId::CenterAdjustMode, 0x80},
                    {FieldId::PanelSwitches2, 0x06},
                    {FieldId::MoistureSetpoint, 155},
                    {FieldId::McSettingsFlags, 5}});
    // Fills the four shadow bytes 226 to 229 with 6, 3, 6, 3, by position and not through the
    // field table.
    for (int i = 0; i < 4; ++i) app.state().setShadowByte(226 + i, static_cast<std::uint8_t>(std::array {6, 3, 6, 3}[i]));
    // Sets the six bytes 95 to 100 to 2 in the same way.
    for (int i = 0; i < 6; ++i) app.state().setShadowByte(95 + i, 2);
    // Seven minutes and five seconds, 425 in all. This value belongs to the panel's own state, not
    // to the shadow.
    app.state().panel.previousLoadSeconds = 7 * 60 + 5;
}

// A staged batch dryer, dual-plenum, in its dry phase.
void batchDryer(shell::PanelApp& app)
{
    // Anything not listed below keeps its continuous-flow value, such as the plenum setpoints.
    configuredDryer(app);
    // The dry timer has 42:17 left of its 60 minutes while the cool and unload timers still stand
    // at their presets, which places the dryer in the dry phase. The batch time of 90 minutes is
    // the sum of the three presets, 60, 20 and 10; change them together. The fan/heater count of 0
    // stands for one.
    setFields(app, {{FieldId::NumFanHeaters, 0},
                    {FieldId::DryingMode, 1},
                    {FieldId::UnloadMode, 0x80},
                    {FieldId::DryingCriteriaFlags, 0x30},
                    {FieldId::DryTimer, 42 * 60 + 17},
                    {FieldId::DryTimerPreset, 60 * 60},
                    {FieldId::CoolTimer, 20 * 60},
                    {FieldId::CoolTimerPreset, 20 * 60},
                    {FieldId::UnloadTimer, 10 * 60},
                    {FieldId::UnloadTimerPreset, 10 * 60},
                    {FieldId::StagedBatchTime, 90 * 60}});
}

// Clicks the button as a user would, running its handlers before returning. A missing button is
// passed over silently, and Qt ignores the click on a disabled one, so a wrong id shows up as a
// picture of the wrong screen.
void press(QWidget* window, int id)
{
    if (auto* b = ui::findControlAs<QAbstractButton>(window, id)) b->click();
}

// Dereferences the window pointer without a test, so it needs an app whose main window exists.
shell::MainWindow& main(shell::PanelApp& app) { return *app.mainWindow(); }

setup::SetupScreens& setupOf(shell::PanelApp& app) { return app.mainWindow()->setupScreens(); }

// A fixed moment for the clock and information screens.
platform::LocalTime harvestEvening() { return {2024, 10, 14, 1, 19, 42, 7}; }

// The dryer as a technician finds it on a service call: sensors reading,
// a few lights activated, a switch or two on, the air switch test disabled
// on two of three fan/heaters.
void serviceCall(shell::PanelApp& app)
{
    // Lays the service values over the configured dryer; the panel switches, for one, go from 0x06
    // to 0x07.
    configuredDryer(app);
    // Several values are packed from parts: the plenum manager's 0x80, 3 shifted left by three and
    // 3 make 0x9B, and the sampler's four bits make 0xAC. Moistures are in tenths, 214 for 21.4 %.
    // The bushel total is written as 48213 times 3600, or 173,566,800.
    setFields(app, {{FieldId::DryerTypeFlags, 0x80},
                    {FieldId::DryerLengthCode, 6},
                    {FieldId::NumModules, 1},
                    {FieldId::FuelType, 1},
                    {FieldId::LoadSystem, 1},
                    {FieldId::SamplerSettings, 0x80 | 0x20 | 0x08 | 0x04},
                    {FieldId::MaxUnloadRate, 80},
                    {FieldId::MinUnloadRate, 10},
                    {FieldId::PlenumTempManager, 0x80 | (3 << 3) | 3},
                    {FieldId::BurnerMode1, 0x04 | 3},
                    {FieldId::BurnerMode2, 0x04 | 1},
                    {FieldId::BurnerMode3, 0},
                    {FieldId::AirSwitchStatus, 0x20},
                    {FieldId::SwitchLightOutputs2, 0x1C3F},
                    {FieldId::SwitchLightOutputs, 0x0008},
                    {FieldId::MoistureControlType, 0x31},
                    {FieldId::SwitchInputs180, 0x030303},
                    {FieldId::PanelSwitches2, 0x07},
                    {FieldId::MoistureIn, 214},
                    {FieldId::MoistureInTemp, 653},
                    {FieldId::MoistureOut, 152},
                    {FieldId::MoistureOutTemp, 981},
                    {FieldId::WetMoistureOffset, -5},
                    {FieldId::DryMoistureOffset, 3},
                    {FieldId::WetTempOffset, 0},
                    {FieldId::DryTempOffset, -12},
                    {FieldId::BushelCalibration, 96},
                    {FieldId::TotalBushels, 48213LL * 3600},
                    {FieldId::MeterMinSpeedOutput, 32},
                    {FieldId::MeterMaxSpeedOutput, 190},
                    {FieldId::PrinterBinNumber, 7},
                    {FieldId::GrainType, 1},
                    {FieldId::PrinterFlags, 0}});
    // Passes the function itself, not a moment. It returns the same time on every call, so the
    // pictures do not depend on the day they are taken.
    main(app).setupScreens().setClock(harvestEvening);
}

// The screen of one of the main screen's commands (TIMERS, TEMPS, SETUP)
// over `dryer`; `open`, when given, opens a modal screen from there.
Scene commandScene(PanelStep dryer, shell::MainCommand command, PanelStep open = {})
{
    // Everything is captured by copy, because the scene runs long after this call has returned.
    return [dryer, command, open](const auto& data) {
        return panelScene(
            data,
            [dryer, command](shell::PanelApp& app) {
                // The dryer's values go in before the command, so the screen opens on them.
                dryer(app);
                main(app).command(command);
            },
            open);
    };
}

// Presses the button `id` of `window`.
PanelStep pressing(link::WindowId window, int id)
{
    // The window is looked up when the step runs; at registration there is no app yet to ask. Used
    // as the opener, the click may block in the dialog it brings up.
    return [window, id](shell::PanelApp& app) { press(main(app).window(window), id); };
}

// A scene of a dialog run over one of the setup menus.
using OpenDialog = void (*)(shell::PanelApp&, QWidget* owner);
// The menu serves twice: it decides which buttons are pressed on the way, and its window becomes
// the owner of the dialog.
Scene dialogScene(link::WindowId menu, OpenDialog open, PanelStep prepare = serviceCall)
{
    return [menu, open, prepare](const auto& data) {
        return panelScene(
            data,
            [menu, prepare](shell::PanelApp& app) {
                prepare(app);
                main(app).command(shell::kCmdSetup);
                // The extended menu is reached through a button of the setup menu, so the setup
                // command above is needed in both cases.
                if (menu == link::WindowId::ExtendedSetupSelection)
                    press(main(app).window(link::WindowId::SetupSelection), setup::kExtendedSetupButton);
                // Lets one second's work of the app run with the menu up, before the dialog opens.
                app.secondTick();
            },
            [menu, open](shell::PanelApp& app) { open(app, main(app).window(menu)); });
    };
}

// Runs the setup dialog that `dialog` of the setup screens gives.
template <auto dialog>
void run(shell::PanelApp& app, QWidget* owner)
{
    (setupOf(app).*dialog)()->run(owner);
}

// The batch drying timers panel of the batch dryer with these fields changed.
Scene batchTimersScene(FieldValues fields)
{
    // The fields are copied into the scene, since the list given by the caller does not last.
    return [fields](const auto& data) {
        return panelScene(data, [fields](shell::PanelApp& app) {
            batchDryer(app);
            // Set after batchDryer so that they win over its values; applyView then brings up the
            // panel for the result.
            setFields(app, fields);
            main(app).applyView();
        });
    };
}

}  // namespace

void addSetupScenes(SceneTable& scenes)
{
    using W = link::WindowId;
    using S = setup::SetupScreens;
    scenes["timers"] = commandScene(configuredDryer, shell::kCmdTimers);
    // The same screen as above with one button pressed, which opens the entry on top of it.
    scenes["timer-entry"] = commandScene(configuredDryer, shell::kCmdTimers, pressing(W::TimerSelect, setup::kOutOfGrainButton));
    scenes["temperatures"] = commandScene(configuredDryer, shell::kCmdTemps);
    scenes["temperature-entry"] = commandScene(configuredDryer, shell::kCmdTemps, pressing(W::TempSelect, setup::kPlenum1Button));
    scenes["setup-menu"] = commandScene(configuredDryer, shell::kCmdSetup);
    scenes["extended-setup-menu"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            configuredDryer(app);
            // Changes just the drying mode, leaving the other settings of the continuous-flow
            // dryer as they are.
            setFields(app, {{FieldId::DryingMode, 1}});
            main(app).command(shell::kCmdSetup);
            // The press belongs to the preparing step here: the menu is itself the picture and no
            // dialog follows.
            press(main(app).window(W::SetupSelection), setup::kExtendedSetupButton);
            app.secondTick();
        });
    };
    // Replaces the 0x30 that batchDryer wrote, so bit 0x10 is cleared.
    scenes["batch-timers"] = batchTimersScene({{FieldId::DryingCriteriaFlags, 0x20}});
    // Adds bit 0x02 to the flags of the scene before and gives the low heat timer 25 of its 30
    // minutes.
    scenes["batch-timers-dual"] = batchTimersScene(
        {{FieldId::DryingCriteriaFlags, 0x22}, {FieldId::LoHeatTimer, 25 * 60}, {FieldId::LoHeatTimerPreset, 30 * 60}});
    scenes["drying-mode"] = commandScene(configuredDryer, shell::kCmdSetup, pressing(W::SetupSelection, setup::kDryingModeButton));
    // This scene and the next press the same button; the dryer beneath them is what differs.
    scenes["continuous-flow-setup"] = commandScene(configuredDryer, shell::kCmdSetup, pressing(W::SetupSelection, setup::kMcSetupButton));
    scenes["staged-batch-setup"] = commandScene(batchDryer, shell::kCmdSetup, pressing(W::SetupSelection, setup::kMcSetupButton));
    // Written out because this dialog's run takes a second argument, which the run template does
    // not pass.
    scenes["five-speed-setup"] = commandScene(configuredDryer, shell::kCmdSetup, [](shell::PanelApp& app) {
        setupOf(app).fiveSpeedDialog()->run(main(app).window(W::SetupSelection), 4);
    });
    // Kept out of the table below because it runs over the configured dryer, whereas the table's
    // scenes use serviceCall.
    scenes["burner-differential"] = commandScene(configuredDryer, shell::kCmdSetup, [](shell::PanelApp& app) {
        setupOf(app).differentialDialog()->run(main(app).window(W::ExtendedSetupSelection));
    });

    // One row for each dialog that needs nothing but an owner. Each run<...> is a separate plain
    // function, so it fits the function pointer type, which a capturing lambda would not. The menu
    // in a row must be the one the dialog belongs to, as it becomes the owner.
    const struct {
        const char* name;
        W menu;
        OpenDialog open;
    } dialogs[] {
        {"unload-parameters", W::SetupSelection, run<&S::unloadParametersDialog>},
        {"plenum-temp-manager", W::SetupSelection, run<&S::plenumTempManagerDialog>},
        {"burner-mode", W::SetupSelection, run<&S::burnerModeDialog>},
        {"moisture-calibration", W::SetupSelection, run<&S::calibrationDialog>},
        {"hardware-setup", W::ExtendedSetupSelection, run<&S::hardwareSetupDialog>},
        {"diagnostics", W::ExtendedSetupSelection, run<&S::diagnosticsDialog>},
        {"light-outputs", W::ExtendedSetupSelection, run<&S::lightOutputsDialog>},
        {"switch-test", W::ExtendedSetupSelection, run<&S::switchTestDialog>},
        {"meter-roll-outputs", W::ExtendedSetupSelection, run<&S::meterOutputDialog>},
        {"unload-bushels", W::ExtendedSetupSelection, run<&S::unloadBushelsDialog>},
        {"printer-setup", W::ExtendedSetupSelection, run<&S::printerDialog>},
        {"sampler-setup", W::ExtendedSetupSelection, run<&S::samplerDialog>},
        {"clock", W::ExtendedSetupSelection, run<&S::clockDialog>},
        {"user-settings", W::ExtendedSetupSelection, run<&S::savedSettingsDialog>},
    };
    // Menu and function pointer are copied into the scene, so the table may go out of scope
    // afterwards.
    for (const auto& d : dialogs) scenes[d.name] = dialogScene(d.menu, d.open);
    scenes["hardware-setup-fan-only"] =
        dialogScene(W::ExtendedSetupSelection, run<&S::hardwareSetupDialog>, [](shell::PanelApp& app) {
            // This step takes the place of the default serviceCall and therefore calls it first;
            // the 0x24 then replaces the dryer type 0x80 set there.
            serviceCall(app);
            setFields(app, {{FieldId::DryerTypeFlags, 0x24}, {FieldId::NumFanHeaters, 2}});
        });

    // Opened from the view selection screen.
    const auto information = [](void (S::*open)(QWidget*)) -> Scene {
        // Holds a pointer to a member function, which is applied to the setup screens once the
        // scene has an app.
        return [open](const auto& data) {
            // Opens the screen directly with the main window as owner, without going through the
            // view selection.
            return panelScene(data, serviceCall, [open](shell::PanelApp& app) { (setupOf(app).*open)(app.mainWindow()); });
        };
    };
    scenes["system-information"] = information(&S::openSystemInformation);
    scenes["release-notes"] = information(&S::openReleaseNotes);
}

}  // namespace pelarin::screenshots
