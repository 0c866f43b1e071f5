// CopyPelarinFiles: installs a dryer program set from the USB flash drive.

#include "installer/options.h"
#include "installer/ui/installer_app.h"
#include "platform/instance_lock.h"

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFds[1], &c, 1);
}

// TERM and INT end the event loop, so that a copy in progress is stopped
// cleanly (its staging folder removed) instead of cut off.
void quitOnTerminationSignals(QApplication& app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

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
    if (!lock.acquire("CopyPelarinFiles", options.disk)) {
        std::cerr << "CopyPelarinFiles: already running on " << options.disk.string() << "\n";
        return 0;
    }

    QApplication app(argc, argv);
    app.setApplicationName("CopyPelarinFiles");
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
    quitOnTerminationSignals(app);

    installer::InstallerApp installer(options);
    installer.start();
    return app.exec();
}
