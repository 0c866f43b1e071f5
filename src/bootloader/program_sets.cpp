/*
 * Turns folder listings into bounded lists of sets and HEX files, keeping the order the platform
 * listing gives. Listing and checking a set share one name test, so they agree on what counts as a
 * set name.
 */
#include "bootloader/program_sets.h"

#include "platform/ce_paths.h"
#include "platform/file_times.h"

#include <cctype>
#include <system_error>

namespace pelarin::bootloader {

namespace {

std::string upperCase(std::string text)
{
    // toupper() needs an unsigned char value; passing a negative char would be undefined
    // behaviour.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<std::string> listProgramSets(const std::filesystem::path& disk)
{
    std::vector<std::string> sets;
    for (const auto& entry : platform::listInCreationOrder(disk, {}, platform::ListKind::Folders)) {
        // Counts accepted names only, so other folders do not use up the limit.
        if (sets.size() == kMaxProgramSets) break;
        std::string name = entry.path.filename().string();
        if (platform::isProgramSetName(name)) sets.push_back(std::move(name));
    }
    return sets;
}

bool isProgramSet(const std::filesystem::path& disk, std::string_view name)
{
    if (!platform::isProgramSetName(name)) return false;
    std::error_code ec;
    // symlink_status() does not follow links; on an error the type is not directory, so the answer
    // is false.
    return std::filesystem::symlink_status(disk / name, ec).type() == std::filesystem::file_type::directory;
}

std::vector<HexFileEntry> listHexFiles(const std::filesystem::path& setFolder)
{
    std::vector<HexFileEntry> files;
    for (const auto& file : platform::listInCreationOrder(setFolder, "*.hex")) {
        if (files.size() == kMaxHexFiles) break;
        files.push_back({upperCase(file.path.filename().string()), file.size});
    }
    return files;
}

}  // namespace pelarin::bootloader
