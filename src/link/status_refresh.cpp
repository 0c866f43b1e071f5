#include "link/status_refresh.h"

namespace pelarin::link {

void StatusRefresh::refresh(const std::uint8_t* frame)
{
    for (std::size_t i = 0; i < kFrameDataSize; ++i) state_.setShadowByte(i, frame[i]);
    (void)handover_;
}

}  // namespace pelarin::link
