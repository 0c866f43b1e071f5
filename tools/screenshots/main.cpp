// panel-screenshots: renders named screens of PelarinDryer from canned dryer
// states into PNG files, on any Qt platform (offscreen by default).

#include "link/field_table.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "shell/panel_application.h"
#include "ui/modal.h"
#include "ui/panel_window.h"

#include <QTimer>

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
    {"batch",
     [](shell::PanelApp& app) {
         link::writeField(app.state().shadow, link::FieldId::DryingMode, 1);
         app.mainWindow()->applyView();
     }},
    {"defaults-dipswitch", [](shell::PanelApp&) {}},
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
        if (name == "defaults-dipswitch") {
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
