// pelarin-session: keeps the panel's programs on the kiosk's screen (see
// session.h); the kiosk service runs it inside the compositor.

#include "session.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    bool help = false;
    const auto options = pelarin::session::parseSessionOptions({argv + 1, argv + argc}, error, help);
    if (help) {
        std::cout << pelarin::session::sessionUsage();
        return 0;
    }
    if (!error.empty()) {
        std::cerr << "pelarin-session: " << error << "\n";
        return 2;
    }
    return pelarin::session::runSession(options);
}
