#pragma once
// The installer's command line: the options every program takes (see
// shell/logic/options.h), and the folders it passes on to the programs it starts.

#include "platform/process.h"
#include "shell/logic/options.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pelarin::installer {

using shell::ProgramOptions;

shell::ParseResult parseInstallerOptions(const std::vector<std::string>& args, const shell::EnvLookup& env);
std::string installerUsage();

// PELARIN_DISK, PELARIN_USB, PELARIN_CONFIG and PELARIN_PORT for a started
// program, the folders made absolute.
platform::Environment folderEnvironment(const ProgramOptions& options);

// The program named by `command` (--file-manager): a path, or a name looked
// up on PATH. Empty when there is no such executable.
std::filesystem::path findProgram(const std::string& command);

}  // namespace pelarin::installer
