#include "link/dryer_state.h"

namespace pelarin::link {

DryerState::DryerState()
{
    for (auto& b : shadow) b.store(0, std::memory_order_relaxed);
    for (auto& b : request) b.store(0, std::memory_order_relaxed);
    for (auto& f : pending) f.store(0, std::memory_order_relaxed);
}

void LinkState::secondTick()
{
    std::uint32_t v = lostCountdown.load(std::memory_order_relaxed);
    // A frame that sets 10 meanwhile wins; losing that race only shifts the loss by a second.
    while (v > 0 && !lostCountdown.compare_exchange_weak(v, v - 1, std::memory_order_relaxed)) {}
}

}  // namespace pelarin::link
