#pragma once
// Program sets and the names the installer accepts. Everything on the USB
// drive is outside input: a set is taken only when it is a real folder named
// like a set, and a file only when it is a regular file with a plain name.

#include "platform/program_set_name.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::installer {

// One plain path component: printable UTF-8 without '/', '\\', or the
// characters the panel's file system refuses, not hidden (leading '.'), no
// trailing blank or dot, at most 255 bytes.
bool isSafeFileName(std::string_view name);

// `name` with anything unprintable shown as '?', for the copy log.
std::string printableName(std::string_view name);

// The sets in `volume`: real folders (not links) with a set name, in the order
// the file system lists them (creation order); the last one is the most recent.
std::vector<std::string> listProgramSets(const std::filesystem::path& volume);

// The set to offer for deletion: among all listed but the last, and not
// declined, the name smallest in upper case, the first listed winning ties.
// Empty when there is none.
std::string pickOldestSet(const std::vector<std::string>& listed, const std::set<std::string>& declined);

}  // namespace pelarin::installer
