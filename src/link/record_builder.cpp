#include "link/record_builder.h"

namespace pelarin::link {

bool RecordBuilder::build(std::uint8_t* frame)
{
    // No commands are defined yet: the frame holds no record.
    frame[0] = kRecordStart + 2;
    frame[1] = 0;
    (void)state_;
    return false;
}

}  // namespace pelarin::link
