// BootLoader: scans the dryer's controller network, uploads a program set's
// firmware into its nodes and hands over to the dryer program.

#include "bootloader/loader_texts.h"
#include "bootloader/ui/bootloader_app.h"
#include "platform/options.h"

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

// TERM and INT end the event loop, so the port is closed on the way out.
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

std::string reasonHelp()
{
    std::string text = "\nREASON, when one of these words, opens the network scan at once and says why:\n";
    for (const auto& reason : pelarin::bootloader::kStartReasons)
        text += "  " + std::string(reason.word) + std::string(24 - reason.word.size(), ' ') + std::string(reason.text) + "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace pelarin;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const platform::ParseResult parsed =
        platform::parseOptions(args, [](const char* n) { return std::getenv(n); }, true, 1, false);
    if (!parsed.options) {
        std::cerr << "BootLoader: " << parsed.error << "\n";
        return 2;
    }
    const platform::ProgramOptions& options = *parsed.options;
    if (options.help) {
        std::cout << platform::usageText("BootLoader", "Loads firmware into the dryer's controller nodes.", true,
                                         "[REASON]", false)
                  << reasonHelp();
        return 0;
    }
    if (options.version) {
        std::cout << "BootLoader " << PELARIN_VERSION << "\n";
        return 0;
    }
    if (const std::string problem = platform::prepareFolders(options); !problem.empty()) {
        std::cerr << "BootLoader: " << problem << "\n";
        return 2;
    }

    QApplication app(argc, argv);
    app.setApplicationName("BootLoader");
    // The same face everywhere, so the loader looks alike on every platform.
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
    quitOnTerminationSignals(app);

    bootloader::ui::BootLoaderApp loader(options);
    loader.start();
    return app.exec();
}
