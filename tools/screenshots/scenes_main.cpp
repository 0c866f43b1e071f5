// The main window, its navigation and the kit.

#include "link/field_table.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/controls.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>

namespace pelarin::screenshots {

namespace {

// The standard controls in the panel's style, for looking at the kit.
void kitSample()
{
    // The dialog lives on the stack, and exec below keeps it there until it is closed.
    ui::PanelDialog dialog("SAMPLE OF STANDARD CONTROLS", QRect(40, 30, 560, 420));
    // The controls are placed in the coordinates of the client area, not of the whole dialog.
    QWidget* c = dialog.client();
    ui::makeGroupBox(c, 1, "Mode", QRect(10, 10, 250, 110));
    // The radio buttons are given the client and not the group box, so the frame holds them by
    // position alone: their tops at 35 and 65 lie within its span from 10 to 120. Moving the frame
    // means moving them too.
    ui::makeRadio(c, 2, "Continuous flow", QRect(25, 35, 220, 24))->setChecked(true);
    ui::makeRadio(c, 3, "Staged batch", QRect(25, 65, 220, 24));
    ui::makeCheckBox(c, 4, "Metric units", QRect(25, 130, 220, 24))->setChecked(true);
    ui::makeStatic(c, 5, "Bin number:", QRect(25, 165, 100, 24));
    ui::makeEdit(c, 6, QRect(130, 162, 80, 28))->setText("12");
    auto* list = ui::makeListBox(c, 7, QRect(280, 10, 260, 110));
    list->addItems({"Display I/O  V1.04", "Fan/Heater #1  V2.10", "Main I/O  V1.20"});
    // The four columns add up to 500 of the 530 pixels, which leaves 30 spare.
    auto* view = ui::makeListView(c, 8, QRect(10, 205, 530, 110), {"Warning", "Node", "Date", "Time"}, {230, 110, 100, 60});
    view->addTopLevelItem(
        new QTreeWidgetItem(QStringList {"0F02 - LOW MOISTURE", "Moisture Control", "Dec 16, 2026", "3:14 PM"}));
    ui::makeProgressBar(c, 9, QRect(280, 135, 260, 26))->setValue(64);
    ui::makePushButton(c, 10, "ACCEPT", QRect(120, 330, 140, 44));
    ui::makePushButton(c, 11, "EXIT", QRect(290, 330, 140, 44));
    dialog.exec();
}

}  // namespace

void addMainScenes(SceneTable& scenes)
{
    scenes["main"] = [](const std::filesystem::path& data) {
        // The folder is captured by copy, so the step does not depend on the caller's reference.
        return panelScene(data, [data](shell::PanelApp& app) {
            runningDryer(app);
            plantLogs(app, data / "disk");
        });
    };
    scenes["view-selection"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            runningDryer(app);
            // Given in the preparing step, not as a modal opener, so panelScene goes on once the
            // command returns.
            app.mainWindow()->command(shell::kCmdView);
        });
    };
    scenes["connection-lost"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            runningDryer(app);
            // Sets the countdown to its end instead of waiting for it to run out; settling then
            // lets the panel react.
            app.linkState().lostCountdown = 0;
            settle(app, 16);
        });
    };
    scenes["shutdown-warning"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            runningDryer(app);
            auto& s = app.state().shadow;
            // Node and warning are both written before the panel settles, so it never acts on half
            // of the pair.
            link::writeField(s, link::FieldId::ShutdownNodeId, 2);
            link::writeField(s, link::FieldId::ShutdownWarningId, 5);
            settle(app, 4);
        });
    };
    // The fullest warning view: a grain overheat during the cool-down, five instruction lines.
    scenes["shutdown-warning-cool-down"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            runningDryer(app);
            auto& s = app.state().shadow;
            link::writeField(s, link::FieldId::ShutdownNodeId, 2);
            link::writeField(s, link::FieldId::ShutdownWarningId, 5);
            // Overwrites the mode flags that runningDryer left, so it has to come after that call.
            link::writeField(s, link::FieldId::DryerModeFlags, 0x02);
            // The time is in seconds: 598, shown as 9:58 in minutes.
            link::writeField(s, link::FieldId::CoolDown, 9 * 60 + 58);
            settle(app, 4);
        });
    };
    scenes["batch"] = [](const auto& data) {
        return panelScene(data, [](shell::PanelApp& app) {
            // Writing the field alone does not switch the window; applyView makes it follow the
            // new mode. This scene starts without the running dryer.
            link::writeField(app.state().shadow, link::FieldId::DryingMode, 1);
            app.mainWindow()->applyView();
        });
    };
    scenes["defaults-dipswitch"] = [](const auto& data) {
        // The empty second argument means that nothing is prepared; the command goes in as the
        // opener.
        return panelScene(data, {}, [](shell::PanelApp& app) { app.mainWindow()->command(shell::kCmdDefaultsWarning); });
    };
    // Uses the panel merely as a backdrop: the sample ignores the app it is handed.
    scenes["kit-sample"] = [](const auto& data) { return panelScene(data, {}, [](shell::PanelApp&) { kitSample(); }); };
}

}  // namespace pelarin::screenshots
