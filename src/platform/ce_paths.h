#pragma once
// Maps the panel's `\Hard Disk\...` and `\Hard Disk2\...` paths onto host folders.
// Each component is matched without regard to case, as the panel's FAT volumes do.

#include <filesystem>
#include <optional>
#include <string_view>

namespace pelarin::platform {

class CePaths {
public:
    CePaths() = default;
    CePaths(std::filesystem::path disk, std::filesystem::path usb);

    const std::filesystem::path& disk() const { return disk_; }
    const std::filesystem::path& usb() const { return usb_; }

    // The host path for a panel path such as "\Hard Disk\DataLog\x.dat".
    // Existing components are found case-insensitively; missing ones keep the
    // spelling given, so new files can be created. Empty for a path outside the
    // two volumes or one that tries to climb out of them ("..").
    std::optional<std::filesystem::path> map(std::string_view cePath) const;

    // True while the USB drive is present (its folder exists).
    bool usbPresent() const;

private:
    std::filesystem::path disk_;
    std::filesystem::path usb_;
};

// Finds `name` in `dir` without regard to case; returns the entry's real name,
// or `name` itself when no entry matches.
std::filesystem::path findNoCase(const std::filesystem::path& dir, std::string_view name);

bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace pelarin::platform
