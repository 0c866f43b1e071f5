#pragma once
// Starting another program the way the panel starts `\Hard Disk\X.exe`:
// the file is executed directly, detached, with an argument vector, never
// through a shell.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pelarin::platform {

// Variables set (or replaced) in the started program's environment, e.g. the
// PELARIN_* folders a program passes on.
using Environment = std::vector<std::pair<std::string, std::string>>;

// True when the program was started. It runs on after this process ends,
// with this process's environment plus `env`.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const Environment& env = {});

}  // namespace pelarin::platform
