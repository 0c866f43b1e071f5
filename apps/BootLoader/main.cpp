// BootLoader: scans the dryer's controller network, uploads a program set's
// firmware into its nodes and hands over to the dryer program.

#include "bootloader/loader_texts.h"
#include "bootloader/ui/bootloader_app.h"
#include "platform/options.h"
#include "ui/fonts.h"
#include "ui/termination.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

namespace {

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
    ui::usePanelFace();
    ui::quitOnTerminationSignals(app);

    bootloader::ui::BootLoaderApp loader(options);
    loader.start();
    return app.exec();
}
