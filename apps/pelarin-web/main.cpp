// pelarin-web: every dryer of the broker on a web page, behind a sign-in.
#include "web/web_app.h"
#include "web/web_options.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Runs either a one-off user change or the web server, depending on the options. The default data
// folder is worked out from the environment before parsing. A user change returns before the Qt
// application is created; the server needs that object first.
int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataHome;
    // A variable set to an empty string counts as unset. With only HOME=/home/op the result is
    // /home/op/.local/share; with neither variable the parser gets an empty string.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dataHome = std::string(home) + "/.local/share";

    const auto parsed = pelarin::web::parseWebOptions(args, dataHome);
    if (!parsed.options) {
        std::fprintf(stderr, "pelarin-web: %s\n", parsed.error.c_str());
        return 2;
    }
    const pelarin::web::WebOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(pelarin::web::webUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pelarin-web %s\n", PELARIN_VERSION);
        return 0;
    }
    if (!options.addUser.empty() || !options.removeUser.empty()) return pelarin::web::manageUsers(options);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("pelarin-web");
    QCoreApplication::setApplicationVersion(PELARIN_VERSION);
    return pelarin::web::runWebServer(options);
}
