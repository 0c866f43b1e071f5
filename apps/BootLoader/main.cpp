// BootLoader: scans the dryer's controller network, uploads a program set's
// firmware into its nodes and hands over to the dryer program.

#include "bootloader/loader_texts.h"
#include "bootloader/upload_pace.h"
#include "bootloader/ui/bootloader_app.h"
#include "platform/options.h"
#include "ui/fonts.h"
#include "ui/termination.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

namespace {

// Starts the firmware loader from the command line. The pace option is handled first, then the
// shared parser reads the same argument list. Help, version and folder problems all end the
// program before a Qt object exists. After that the loader is started and the event loop's result
// becomes the exit code.
std::string reasonHelp()
{
    std::string text = "\nREASON, when one of these words, opens the network scan at once and says why:\n";
    // Pads each word to 24 columns, so a 5-letter word gets 19 spaces. No word may be longer than
    // 24 characters, because the unsigned difference would wrap to a huge count.
    for (const auto& reason : pelarin::bootloader::kStartReasons)
        text += "  " + std::string(reason.word) + std::string(24 - reason.word.size(), ' ') + std::string(reason.text) + "\n";
    return text;
}

std::string paceHelp()
{
    return "  --upload-pace fast|original\n"
           "                     fast (default): each frame as soon as the node has answered the last;\n"
           "                     original: one step per 50 ms tick (PELARIN_UPLOAD_PACE; stored as\n"
           "                     UPLOAD_PACE under Software\\Korvane\\BootLoader in --config: 0 fast, 1 original)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace pelarin;
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto env = [](const char* n) { return std::getenv(n); };
    const bootloader::PaceChoice pace = bootloader::takeUploadPaceOption(args, env);
    // Checked before help is looked at, so a pace error ends with code 2 even when --help is given
    // too.
    if (!pace.error.empty()) {
        std::cerr << "BootLoader: " << pace.error << "\n";
        return 2;
    }
    const platform::ParseResult parsed =
        platform::parseOptions(args, env, true, 1, false);
    if (!parsed.options) {
        std::cerr << "BootLoader: " << parsed.error << "\n";
        return 2;
    }
    const platform::ProgramOptions& options = *parsed.options;
    if (options.help) {
        std::cout << platform::usageText("BootLoader", "Loads firmware into the dryer's controller nodes.", true,
                                         "[REASON]", false)
                  << paceHelp() << reasonHelp();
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

    // Widgets and fonts need the application object first. Creating it only here lets --help and
    // --version work without a display.
    QApplication app(argc, argv);
    app.setApplicationName("BootLoader");
    ui::usePanelFace();
    ui::quitOnTerminationSignals(app);

    bool odd = false;
    // The loaded pace is dropped here; the read only sets the flag for the warning below. When a
    // pace was already chosen, the store is not read and no warning appears.
    if (!pace.pace) bootloader::LoadUploadPace(platform::RegistryStore(options.config), &odd);
    if (odd) std::cerr << "BootLoader: the stored UPLOAD_PACE is neither 0 nor 1; uploading at the fast pace\n";
    bootloader::ui::BootLoaderApp loader(options, pace.pace);
    loader.start();
    return app.exec();
}
