#pragma once
// The panel's memory figures, in bytes (64-bit: a panel may have more than 4 GB).

#include <cstdint>
#include <optional>

namespace pelarin::platform {

struct MemoryStatus {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
};

// From sysinfo; none when the call fails.
std::optional<MemoryStatus> memoryStatus();

}  // namespace pelarin::platform
