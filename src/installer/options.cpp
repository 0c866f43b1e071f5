/*
 * Connects the installer to the shared option parser and prepares what it needs to start other
 * programs: the environment that tells them the folders in use, and the path of an executable. The
 * functions keep no state, and a failed lookup is reported as an empty path.
 */
#include "installer/options.h"

#include <cstdlib>
#include <unistd.h>

namespace pelarin::installer {

namespace fs = std::filesystem;

shell::ParseResult parseInstallerOptions(const std::vector<std::string>& args, const shell::EnvLookup& env)
{
    return shell::parseOptions(args, env, true, 0);
}

std::string installerUsage()
{
    return shell::usageText("CopyPelarinFiles",
                            "Installs a dryer program set from the USB flash drive on the panel's disk.", true, "");
}

platform::Environment folderEnvironment(const ProgramOptions& options)
{
    // A relative folder would mean something else to a program started in another working
    // directory. From /home/op, "./a/../usb" becomes "/home/op/usb"; if the working directory
    // cannot be read, the path is only normalized.
    auto absolute = [](const fs::path& p) {
        std::error_code ec;
        const fs::path a = fs::absolute(p, ec);
        return (ec ? p : a).lexically_normal().string();
    };
    return {{"PELARIN_DISK", absolute(options.disk)},
            {"PELARIN_USB", absolute(options.usb)},
            {"PELARIN_CONFIG", absolute(options.config)},
            {"PELARIN_PORT", options.port}};
}

fs::path findProgram(const std::string& command)
{
    if (command.empty()) return {};
    // A command with a slash is taken as a path, and PATH is not searched.
    if (command.find('/') != std::string::npos) return access(command.c_str(), X_OK) == 0 ? fs::path(command) : fs::path();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        // For the last folder `cut` is npos, and substr then takes all that is left.
        const auto cut = dirs.find(':');
        const fs::path candidate = fs::path(dirs.substr(0, cut)) / command;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (cut == std::string_view::npos) break;
        dirs.remove_prefix(cut + 1);
    }
    return {};
}

}  // namespace pelarin::installer
