/*
 * Reads total and free memory from sysinfo and scales both to bytes.
 */
#include "platform/memory_status.h"

#include <sys/sysinfo.h>

namespace pelarin::platform {

std::optional<MemoryStatus> memoryStatus()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return std::nullopt;
    // sysinfo counts in blocks of mem_unit bytes; a 0 is taken as 1, so the figures are not
    // multiplied away.
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    return MemoryStatus {static_cast<std::uint64_t>(info.totalram) * unit,
                         static_cast<std::uint64_t>(info.freeram) * unit};
}

}  // namespace pelarin::platform
