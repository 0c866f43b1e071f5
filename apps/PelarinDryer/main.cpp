// PelarinDryer: the operator panel of the grain dryer.

#include "shell/first_paint_report.h"
#include "shell/logic/options.h"
#include "shell/panel_app.h"
#include "shell/panel_application.h"
#include "shell/single_instance.h"
#include "mqtt/dryer_id.h"
#include "telemetry/telemetry_options.h"
#include "ui/font_config.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace pelarin::shell;
    // Start-up timing for the benchmark, when asked for; nothing otherwise.
    const auto firstPaint = FirstPaintReport::fromEnvironment();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto env = [](const char* n) { return std::getenv(n); };
    // The telemetry's options first (the password file is read here); the rest are the shared ones.
    pelarin::telemetry::TelemetryArgs telemetry = pelarin::telemetry::takeTelemetryOptions(args, env, pelarin::mqtt::defaultDryerId);
    const bool helpOrVersion = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--help" || a == "-h" || a == "--version";
    });
    if (!telemetry.error.empty() && !helpOrVersion) {
        std::cerr << "PelarinDryer: " << telemetry.error << "\n";
        return 2;
    }
    const ParseResult parsed = parseOptions(telemetry.rest, env, true, 0);
    if (!parsed.options) {
        std::cerr << "PelarinDryer: " << parsed.error << "\n";
        return 2;
    }
    const ProgramOptions& options = *parsed.options;
    if (options.help) {
        std::cout << usageText("PelarinDryer", "The operator panel of the grain dryer.", true, "") << "\n"
                  << pelarin::telemetry::telemetryUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "PelarinDryer " << PELARIN_VERSION << "\n";
        return 0;
    }
    if (const std::string problem = prepareFolders(options); !problem.empty()) {
        std::cerr << "PelarinDryer: " << problem << "\n";
        return 2;
    }

    // Read while the application and the single-instance check get going.
    pelarin::ui::FontConfigReader fontConfig;
    PanelApplication app(argc, argv);
    app.setApplicationName("PelarinDryer");
    if (firstPaint) firstPaint->mark("application");
    SingleInstance instance;
    // A second copy brings the first to the front and leaves the port alone.
    if (!instance.claim("PelarinDryer", options.disk)) return 0;

    if (firstPaint) {
        firstPaint->mark("instance");
        firstPaint->watch();
    }
    PanelApp panel(options);
    if (telemetry.options) panel.enableTelemetry(std::move(*telemetry.options));
    fontConfig.wait();
    if (!panel.start()) return 0;
    if (firstPaint) firstPaint->mark("started");
    instance.onActivate([&panel] { panel.bringToFront(); });
    app.setAfterEvent([&panel] { panel.afterEvent(); });
    app.quitOnTerminationSignals();
    const int code = app.exec();
    // The panel goes before the application: no check may reach it meanwhile.
    app.setAfterEvent({});
    return code;
}
