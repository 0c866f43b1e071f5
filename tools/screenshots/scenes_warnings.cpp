// Scenes of the warnings screens and the operator's everyday screens: the
// warning help, the shutdown history, the meter-roll speeds and the
// moisture setpoint.

#include "help_art.h"
#include "link/field_table.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/moisture_setpoint_screen.h"
#include "shell/panel_app.h"
#include "status/meter_roll_screen.h"
#include "ui/controls.h"
#include "ui/modal.h"
#include "warnings/shutdown_history.h"
#include "warnings/ui/shutdown_history_dialog.h"

#include <QAbstractButton>
#include <QTimer>
#include <QTreeWidget>

namespace pelarin::screenshots {

namespace {

using link::FieldId;

// Writes one field into the shadow state through the field table. It doesn't refresh the view, so
// scenes call it during setup, before the screen they show is opened.
void set(shell::PanelApp& app, FieldId f, std::int64_t v) { link::writeField(app.state().shadow, f, v); }

// The bitmaps are written before panelScene starts, so they are on disk by the time the help is
// opened. The first callback puts the node and warning into the state, the second opens the help
// for them. With the default of 0 ticks the timer still fires but its loop does nothing.
QImage helpScene(const std::filesystem::path& data, int node, int warning, int animationTicks = 0)
{
    helpart::writeHelpFiles(data / "disk" / "WarningBitmaps");
    return panelScene(
        data,
        [node, warning](shell::PanelApp& app) {
            runningDryer(app);
            set(app, FieldId::ShutdownNodeId, node);
            set(app, FieldId::ShutdownWarningId, warning);
            settle(app, 4);
        },
        [animationTicks](shell::PanelApp& app) {
            // The door part way open: a few ticks of the animation.
            QTimer::singleShot(40, [&app, animationTicks] {
                // Calling fastTick directly moves the animation by a known number of steps, 2 for
                // the door scene. The timer is armed before the help is opened because it fires
                // only from a running event loop, and a call that holds its own loop until the
                // dialog closes would leave no later chance.
                for (int i = 0; i < animationTicks; ++i) app.fastTick();
            });
            app.mainWindow()->showWarningHelp();
        });
}

QImage historyScene(const std::filesystem::path& data)
{
    std::filesystem::create_directories(data / "disk");
    // A separate object from the history the app holds. panelScene is given only the data
    // directory, so the records have to be stored below it before the app is started.
    const warnings::ShutdownHistory history(platform::CePaths(data / "disk", data / "usb"), platform::localNow);
    const struct {
        int node, warning, month, day, hour, minute;
    } records[] {
        {14, 5, 10, 2, 6, 12},  {2, 5, 10, 3, 23, 41},  {15, 2, 10, 5, 4, 5},   {14, 1, 10, 9, 13, 30},
        {3, 7, 10, 12, 2, 18},  {1, 1, 10, 14, 19, 55}, {14, 5, 10, 17, 7, 3},  {15, 3, 10, 21, 1, 47},
        {2, 1, 10, 24, 16, 20}, {14, 9, 10, 28, 9, 10}, {4, 10, 11, 1, 21, 36}, {15, 2, 11, 3, 3, 14},
    };
    // The records run from oldest to newest, so the last one stored is the one expected in the top
    // row. Their times are fixed, not taken from the clock, which keeps the list the same from run
    // to run.
    for (const auto& r : records) history.recordShutdown(r.node, r.warning, {2026, r.month, r.day, 0, r.hour, r.minute, 0});
    return panelScene(data, runningDryer, [](shell::PanelApp& app) {
        // The newest row selected, as after a touch.
        QTimer::singleShot(40, [&app] {
            // The list is looked up inside the timer, once openHistory has been called. On an
            // empty list topLevelItem(0) would be null, so the selection is skipped.
            auto* list = app.mainWindow()->shutdownHistory()->list();
            if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
        });
        app.mainWindow()->openHistory();
    });
}

// The meter-roll speed screen with `unloadMode`, speeds HIGH, MED, LOW and the selection.
QImage meterScene(const std::filesystem::path& data, int unloadMode, bool viaScreen, std::array<int, 3> speeds,
                  int selection, const std::function<void(shell::PanelApp&)>& extra = {})
{
    // Captures by copy, `extra` included, so the setup callback doesn't depend on the arguments of
    // the caller.
    return panelScene(
        data,
        [=](shell::PanelApp& app) {
            runningDryer(app);
            set(app, FieldId::UnloadMode, unloadMode);
            set(app, FieldId::MeterSpeedHigh, speeds[0]);
            set(app, FieldId::MeterSpeedMed, speeds[1]);
            set(app, FieldId::MeterSpeedLow, speeds[2]);
            app.state().panel.meterSpeedViaScreen = viaScreen ? 1 : 0;
            // The selection travels as a single request byte, so it has to fit 0 to 255; a larger
            // value would be cut by the cast.
            app.state().setRequestByte(159, static_cast<std::uint8_t>(selection));
            // Runs last so that a scene can add to or override the fields above. The default is an
            // empty std::function, which would throw if called, hence the test.
            if (extra) extra(app);
        },
        [](shell::PanelApp& app) { app.mainWindow()->meterRollScreen()->run(app.mainWindow()); });
}

// Does nothing if the lookup yields no button, so a wrong id shows up only as a picture without
// the press. click() runs the button's handlers before it returns.
void press(ui::PanelDialog* dialog, int id)
{
    if (auto* b = ui::findControlAs<QAbstractButton>(dialog, id)) b->click();
}

}  // namespace

// The entries are lambdas because the helpers take more than the data directory; each one fixes
// the remaining arguments for its picture.
void addWarningsScenes(SceneTable& scenes)
{
    scenes["warning-help"] = [](const auto& data) { return helpScene(data, 2, 5); };
    scenes["warning-help-door"] = [](const auto& data) { return helpScene(data, 14, 5, 2); };
    scenes["warning-help-missing"] = [](const auto& data) { return helpScene(data, 15, 3); };
    scenes["shutdown-history"] = [](const auto& data) { return historyScene(data); };
    scenes["meter-roll-3speed"] = [](const auto& data) { return meterScene(data, 0x02, true, {62, 50, 38}, 1); };
    scenes["meter-roll-temp"] = [](const auto& data) { return meterScene(data, 0x81, true, {70, 0, 35}, 0); };
    // The callback passed as `extra` sets two fields that the shared setup in meterScene doesn't
    // cover.
    scenes["meter-roll-automatic"] = [](const auto& data) {
        return meterScene(data, 0x83, false, {0, 45, 0}, 1, [](shell::PanelApp& app) {
            set(app, FieldId::UnloadAutoManual, 3);
            set(app, FieldId::McAutoMinutes, 25);
        });
    };
    scenes["meter-roll-5speed"] = [](const auto& data) {
        return meterScene(data, 0x04, false, {0, 55, 0}, 1,
                          [](shell::PanelApp& app) { set(app, FieldId::McSettingsFlags, 57); });
    };
    scenes["moisture-setpoint"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                runningDryer(app);
                set(app, FieldId::MoistureSetpoint, 155);
            },
            [](shell::PanelApp& app) {
                // The keypad opened over the screen, 1, 6 typed.
                QTimer::singleShot(30, [] { press(ui::PanelDialog::running().back(), shell::kMoistureModify); });
                // By now the press at 30 ms has opened the keypad, so back() is the keypad and no
                // longer the setpoint screen. The digits need a timer of their own because a click
                // that opens a modal dialog may not return until it closes. Both timers rely on a
                // running dialog, as back() on an empty list is undefined.
                QTimer::singleShot(60, [] {
                    press(ui::PanelDialog::running().back(), shell::kKeypad1);
                    press(ui::PanelDialog::running().back(), shell::kKeypad6);
                });
                // Called last, after both timers are armed, so that they can fire while the screen
                // is up.
                app.mainWindow()->moistureSetpointScreen()->run(app.mainWindow()->window(link::WindowId::LineGraph));
            });
    };
    scenes["moisture-setpoint-waiting"] = [](const auto& data) {
        return panelScene(
            data,
            [](shell::PanelApp& app) {
                runningDryer(app);
                set(app, FieldId::MoistureSetpoint, 155);
                // The field stays at 155 while 160 is queued, so the screen opens with a change
                // still pending.
                shell::queueMoistureSetpoint(app.state(), 160);
            },
            [](shell::PanelApp& app) {
                app.mainWindow()->moistureSetpointScreen()->run(app.mainWindow()->window(link::WindowId::LineGraph));
            });
    };
}

}  // namespace pelarin::screenshots
