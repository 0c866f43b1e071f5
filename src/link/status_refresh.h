#pragma once
// Takes a valid StatusFrame over into the StatusShadow and asks the windows
// that show a changed field to repaint.

#include "link/dryer_state.h"
#include "link/handover.h"

#include <cstdint>

namespace pelarin::link {

class StatusRefresh {
public:
    StatusRefresh(DryerState& state, LinkHandover& handover) : state_(state), handover_(handover) {}
    // `frame` holds the 300 data bytes of an accepted StatusFrame.
    void refresh(const std::uint8_t* frame);

private:
    DryerState& state_;
    LinkHandover& handover_;
};

}  // namespace pelarin::link
