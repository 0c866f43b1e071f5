#pragma once
// Starting another program the way the panel starts `\Hard Disk\X.exe`:
// the file is executed directly, detached, with an argument vector, never
// through a shell.

#include <filesystem>
#include <string>
#include <vector>

namespace pelarin::platform {

// True when the program was started. It runs on after this process ends.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace pelarin::platform
