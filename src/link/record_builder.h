#pragma once
// Packs the pending commands into a record frame.

#include "link/dryer_state.h"

#include <cstdint>

namespace pelarin::link {

class RecordBuilder {
public:
    explicit RecordBuilder(DryerState& state) : state_(state) {}
    // Fills `frame` (at least kCommandFrameCapacity bytes) as a record frame
    // without its CRC; true when it holds at least one record.
    bool build(std::uint8_t* frame);

private:
    DryerState& state_;
};

}  // namespace pelarin::link
