/*
 * Accepts a status frame by exact length first, so verifyCheck runs only on full-sized input.
 */
#include "link/frames.h"

#include "link/crc16.h"

namespace pelarin::link {

bool isValidStatusFrame(const std::uint8_t* data, std::size_t count)
{
    return count == kStatusFrameSize && verifyCheck(data, kFrameDataSize);
}

}  // namespace pelarin::link
