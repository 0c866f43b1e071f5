#pragma once
// The program sets on the disk and the HEX files of a set. A set is a folder
// of the disk named "VAV_IROVO_D" and three letters or digits; the loader
// builds paths from these names, so nothing else is taken for one.

#include "platform/program_set_name.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

inline constexpr std::size_t kMaxProgramSets = 50;
inline constexpr std::size_t kMaxHexFiles = 50;

struct HexFileEntry {
    std::string name;  // upper case
    std::uintmax_t size = 0;
};

// The sets in `disk`: folders (not links to one) with a set's name, oldest
// first, at most 50.
std::vector<std::string> listProgramSets(const std::filesystem::path& disk);

// True when `disk` holds a set folder (not a link) of that name now.
bool isProgramSet(const std::filesystem::path& disk, std::string_view name);

// The "*.hex" files of a set's folder, oldest first, at most 50, names in upper case.
std::vector<HexFileEntry> listHexFiles(const std::filesystem::path& setFolder);

}  // namespace pelarin::bootloader
