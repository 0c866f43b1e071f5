/*
 * Stands in for a LinkHandover where the number of calls matters: the overrides ignore their
 * arguments and raise one plain counter, except isWindowOpen(), which reports the window closed
 * uncounted.
 */
#pragma once
// Counts the hand-overs without allocating.

#include "link/handover.h"

namespace pelarin::link::test {

class CountingHandover : public LinkHandover {
public:
    void invalidate(WindowId, std::optional<Rect>, bool) override { ++calls; }
    void applyView() override { ++calls; }
    void updateBatchTimerButtons() override { ++calls; }
    bool isWindowOpen(WindowId) const override { return false; }
    void recordShutdown(std::uint8_t, std::uint8_t) override { ++calls; }
    long calls = 0;
};

}  // namespace pelarin::link::test
