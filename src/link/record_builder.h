#pragma once
// Packs the pending commands into a record frame, in command table order.

#include "link/dryer_state.h"

#include <cstdint>

namespace pelarin::link {

class RecordBuilder {
public:
    explicit RecordBuilder(DryerState& state) : state_(state) {}
    // Fills `frame` (at least kCommandFrameCapacity bytes) as a record frame
    // without its CRC; byte 0 is the length with the CRC. True when it holds
    // at least one record.
    bool build(std::uint8_t* frame);

private:
    DryerState& state_;
};

}  // namespace pelarin::link
