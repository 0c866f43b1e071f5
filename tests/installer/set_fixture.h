#pragma once
// Program sets on a test USB folder, and what a folder holds, for comparing trees.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pelarin::test {

void writeFile(const std::filesystem::path& file, const std::string& content);
std::string readFile(const std::filesystem::path& file);

// Waits long enough that the next file made gets a later creation time than
// the last (file times come from a coarse clock).
void nextCreationTime();

// A set as technicians bring it: HEX files and programs at the top, the
// system files, help pictures and manuals in their subfolders. `tag` makes
// the contents differ between sets.
void makeProgramSet(const std::filesystem::path& usb, const std::string& name, const std::string& tag);

// The copy log of a clean copy of a set that makeProgramSet made, line by line.
std::vector<std::string> cleanCopyLog(const std::string& set);

// Every regular file under `dir` by its path relative to `dir`, with its
// contents; links and other entries are listed as "<link>" / "<other>".
std::map<std::string, std::string> treeOf(const std::filesystem::path& dir);

}  // namespace pelarin::test
