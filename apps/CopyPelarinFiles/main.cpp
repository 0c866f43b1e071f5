// CopyPelarinFiles: installs a dryer program set from the USB flash drive.

#include "installer/options.h"
#include "installer/ui/installer_app.h"
#include "platform/instance_lock.h"
#include "ui/fonts.h"
#include "ui/termination.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

// Starts the installer once its options are valid, its folders are ready and no other copy holds
// the same disk. Each check that fails prints its reason to standard error and leaves before Qt is
// started. Only then is the installer created and the event loop run until it quits.
int main(int argc, char** argv)
{
    using namespace pelarin;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = installer::parseInstallerOptions(args, [](const char* n) { return std::getenv(n); });
    if (!parsed.options) {
        std::cerr << "CopyPelarinFiles: " << parsed.error << "\n";
        return 2;
    }
    const installer::ProgramOptions& options = *parsed.options;
    if (options.help) {
        std::cout << installer::installerUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "CopyPelarinFiles " << PELARIN_VERSION << "\n";
        return 0;
    }
    if (const std::string problem = shell::prepareFolders(options); !problem.empty()) {
        std::cerr << "CopyPelarinFiles: " << problem << "\n";
        return 2;
    }
    // Two installers writing the same disk would undo each other's work.
    platform::InstanceLock lock;
    // The lock is keyed on the disk, and it is declared before the application and the installer
    // so that it outlives both. A second start on the same disk ends with 0, so a calling script
    // sees no failure.
    if (!lock.acquire("CopyPelarinFiles", options.disk)) {
        std::cerr << "CopyPelarinFiles: already running on " << options.disk.string() << "\n";
        return 0;
    }

    QApplication app(argc, argv);
    app.setApplicationName("CopyPelarinFiles");
    ui::usePanelFace();
    ui::quitOnTerminationSignals(app);

    installer::InstallerApp installer(options);
    installer.start();
    return app.exec();
}
