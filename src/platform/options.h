#pragma once
// Command line and environment of the three programs: --port, --disk, --usb,
// --config (or PELARIN_PORT, PELARIN_DISK, PELARIN_USB, PELARIN_CONFIG), plus
// program-specific switches. Options win over the environment.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelarin::platform {

struct ProgramOptions {
    std::string port = "/dev/ttyS0";
    std::filesystem::path disk;
    std::filesystem::path usb;
    std::filesystem::path config;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    std::string fileManager;             // --file-manager CMD (default xdg-open)
    std::vector<std::string> positional; // e.g. BootLoader's reason word
};

struct ParseResult {
    std::optional<ProgramOptions> options;
    std::string error;  // one line for stderr when options is empty
};

using EnvLookup = std::function<const char*(const char*)>;

// `allowFullscreen`, `maxPositional` and `allowFileManager` say what the
// program accepts beyond the shared options.
ParseResult parseOptions(const std::vector<std::string>& args, const EnvLookup& env, bool allowFullscreen,
                         std::size_t maxPositional, bool allowFileManager = true);

// Makes the data and configuration folders (the USB folder may be absent: no
// drive). Empty on success, else one line saying which folder is unusable.
std::string prepareFolders(const ProgramOptions& options);

// The folders and port a started program is to use, as PELARIN_* variables
// (absolute paths, so the child may run from any folder).
std::vector<std::pair<std::string, std::string>> passedOnEnvironment(const ProgramOptions& options);

std::string usageText(const std::string& program, const std::string& summary, bool allowFullscreen,
                      const std::string& positionalHelp, bool fileManager = true);

}  // namespace pelarin::platform
