// make-help-files DIR: writes the demo's warning help pictures and texts into DIR.

#include "help_art.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    // Asking for help exits with 0, a wrong number of arguments with 2.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << "Usage: make-help-files DIR\n";
        return argc == 2 ? 0 : 2;
    }
    // Has to come before the application object, which picks its platform plugin when constructed;
    // a value the user has set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const auto written = pelarin::helpart::writeHelpFiles(argv[1]);
    if (written.empty()) {
        std::cerr << "make-help-files: cannot write into " << argv[1] << "\n";
        return 1;
    }
    std::cout << written.size() << " help files in " << argv[1] << "\n";
    return 0;
}
