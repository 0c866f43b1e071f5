#pragma once
// Program sets for the demo and the end-to-end tests: what a technician's USB
// flash drive holds, made up but well formed (Intel HEX firmware, help
// pictures, manuals, and launchers standing in for the set's programs).

#include <filesystem>
#include <string>
#include <vector>

namespace demousb {

// The sets made, oldest first (and so listed in that order).
inline const std::vector<std::string> kDemoSets {"VAV_IROVO_D101", "VAV_IROVO_D102"};

// Makes the demo sets in `usb`. The programs in them start the ones built
// in `bin`. Returns an empty string, or what went wrong.
std::string makeDemoSets(const std::filesystem::path& usb, const std::filesystem::path& bin);

// Puts the outside launcher StartDryer.exe on `disk` (unless one is there): it
// starts the PelarinDryer built in `bin`.
std::string makeDemoDisk(const std::filesystem::path& disk, const std::filesystem::path& bin);

}  // namespace demousb
