// panel-screenshots: renders named screens of PelarinDryer from canned dryer
// states into PNG files, on any Qt platform (offscreen by default).

#include "link/field_table.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "shell/panel_application.h"
#include "ui/controls.h"
#include "ui/modal.h"
#include "ui/panel_window.h"

#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>

using namespace pelarin;

namespace {

using Scene = std::function<void(shell::PanelApp&)>;

// A dryer running continuous flow: the state most screens are seen in.
void runningDryer(shell::PanelApp& app)
{
    auto& s = app.state().shadow;
    link::writeField(s, link::FieldId::DryingMode, 0);
    link::writeField(s, link::FieldId::LoadUnloadFlags2, 0x01);
}

void settle(shell::PanelApp& app, int fastTicks)
{
    for (int i = 0; i < fastTicks; ++i) {
        app.paceTick();
        app.fastTick();
        QCoreApplication::processEvents();
    }
}

const std::map<std::string, Scene> kScenes {
    {"main", [](shell::PanelApp& app) { runningDryer(app); }},
    {"view-selection",
     [](shell::PanelApp& app) {
         runningDryer(app);
         app.mainWindow()->command(shell::kCmdView);
     }},
    {"connection-lost",
     [](shell::PanelApp& app) {
         runningDryer(app);
         app.linkState().lostCountdown = 0;
         settle(app, 16);
     }},
    {"shutdown-warning",
     [](shell::PanelApp& app) {
         runningDryer(app);
         auto& s = app.state().shadow;
         link::writeField(s, link::FieldId::ShutdownNodeId, 2);
         link::writeField(s, link::FieldId::ShutdownWarningId, 5);
         settle(app, 4);
     }},
    {"batch",
     [](shell::PanelApp& app) {
         link::writeField(app.state().shadow, link::FieldId::DryingMode, 1);
         app.mainWindow()->applyView();
     }},
    {"defaults-dipswitch", [](shell::PanelApp&) {}},
    {"kit-sample", [](shell::PanelApp&) {}},
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string out = ".";
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--help") {
            std::cout << "Usage: panel-screenshots [--out DIR] [SCREEN...]\nScreens:";
            for (const auto& [name, scene] : kScenes) std::cout << " " << name;
            std::cout << "\n";
            return 0;
        } else if (kScenes.count(a)) names.push_back(a);
        else {
            std::cerr << "panel-screenshots: unknown screen '" << a << "' (see --help)\n";
            return 2;
        }
    }
    if (names.empty())
        for (const auto& [name, scene] : kScenes) names.push_back(name);

    shell::PanelApplication qapp(argc, argv);
    QDir().mkpath(QString::fromStdString(out));
    for (const auto& name : names) {
        QTemporaryDir data;
        shell::ProgramOptions options;
        options.disk = (data.path() + "/disk").toStdString();
        options.usb = (data.path() + "/usb").toStdString();
        options.config = (data.path() + "/config").toStdString();
        shell::PanelApp app(options);
        app.start(false, false);
        kScenes.at(name)(app);
        QCoreApplication::processEvents();
        const QString file = QString::fromStdString(out + "/" + name + ".png");
        if (name == "kit-sample") {
            // The standard controls in the panel's style, for looking at the kit.
            ui::PanelDialog dialog("SAMPLE OF STANDARD CONTROLS", QRect(40, 30, 560, 420));
            QWidget* c = dialog.client();
            ui::makeGroupBox(c, 1, "Mode", QRect(10, 10, 250, 110));
            ui::makeRadio(c, 2, "Continuous flow", QRect(25, 35, 220, 24))->setChecked(true);
            ui::makeRadio(c, 3, "Staged batch", QRect(25, 65, 220, 24));
            ui::makeCheckBox(c, 4, "Metric units", QRect(25, 130, 220, 24))->setChecked(true);
            ui::makeStatic(c, 5, "Bin number:", QRect(25, 165, 100, 24));
            ui::makeEdit(c, 6, QRect(130, 162, 80, 28))->setText("12");
            auto* list = ui::makeListBox(c, 7, QRect(280, 10, 260, 110));
            list->addItems({"Display I/O  V1.04", "Fan/Heater #1  V2.10", "Main I/O  V1.20"});
            auto* view = ui::makeListView(c, 8, QRect(10, 205, 530, 110), {"Warning", "Node", "Date", "Time"},
                                          {230, 110, 100, 60});
            view->addTopLevelItem(new QTreeWidgetItem(QStringList {"0F02 - LOW MOISTURE", "Moisture Control", "Dec 16, 2026", "3:14 PM"}));
            ui::makeProgressBar(c, 9, QRect(280, 135, 260, 26))->setValue(64);
            ui::makePushButton(c, 10, "ACCEPT", QRect(120, 330, 140, 44));
            ui::makePushButton(c, 11, "EXIT", QRect(290, 330, 140, 44));
            QTimer::singleShot(50, [&] {
                app.mainWindow()->grab().save(file);
                dialog.done(0);
            });
            dialog.exec();
        } else if (name == "defaults-dipswitch") {
            // The dialog is modal: grab the surface from inside its loop.
            QTimer::singleShot(50, [&] {
                app.mainWindow()->grab().save(file);
                for (auto* d : ui::PanelDialog::running()) d->done(0);
            });
            app.mainWindow()->command(shell::kCmdDefaultsWarning);
        } else if (!app.mainWindow()->grab().save(file)) {
            std::cerr << "panel-screenshots: cannot write " << file.toStdString() << "\n";
            return 1;
        }
        std::cout << file.toStdString() << "\n";
    }
    return 0;
}
