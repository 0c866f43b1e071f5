// panel-screenshots: renders named screens of the programs from canned states
// into PNG files, on any Qt platform (offscreen by default).

#include "scenes.h"
#include "shell/panel_application.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>

using namespace pelarin;
using namespace pelarin::screenshots;

int main(int argc, char** argv)
{
    // Set before the application object exists, since Qt chooses its platform plugin at
    // construction; the user's own setting wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SceneTable scenes;
    addMainScenes(scenes);
    addStatusScenes(scenes);
    addLoggingScenes(scenes);
    addWarningsScenes(scenes);
    addSetupScenes(scenes);
    addBootLoaderScenes(scenes);
    addInstallerScenes(scenes);

    std::string out = ".";
    std::vector<std::string> names;
    // Arguments are read before Qt starts, so help and mistyped names end the program early. An
    // --out without a folder after it falls through to the unknown-screen error.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--help") {
            std::cout << "Usage: panel-screenshots [--out DIR] [SCREEN...]\nScreens:";
            for (const auto& [name, scene] : scenes) std::cout << " " << name;
            std::cout << "\n";
            return 0;
        } else if (scenes.count(a)) names.push_back(a);
        else {
            std::cerr << "panel-screenshots: unknown screen '" << a << "' (see --help)\n";
            return 2;
        }
    }
    // No names means every scene, in alphabetical order, as the table is a sorted map.
    if (names.empty())
        for (const auto& [name, scene] : scenes) names.push_back(name);

    shell::PanelApplication qapp(argc, argv);
    QDir().mkpath(QString::fromStdString(out));
    for (const auto& name : names) {
        // A fresh folder for each scene, removed at the end of the round, so that no scene sees
        // files left by another.
        QTemporaryDir data;
        const QImage image = scenes.at(name)(data.path().toStdString());
        const QString file = QString::fromStdString(out + "/" + name + ".png");
        // The first failure ends the run; pictures saved before it remain.
        if (image.isNull() || !image.save(file)) {
            std::cerr << "panel-screenshots: cannot write " << file.toStdString() << "\n";
            return 1;
        }
        std::cout << file.toStdString() << "\n";
    }
    return 0;
}
