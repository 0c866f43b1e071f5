/*
 * Takes the calls a refresh makes to the user interface and keeps them for a test to compare:
 * invalidations and shutdowns in call order, view and button updates as counts. isWindowOpen
 * answers from the open set, which the test fills itself. reset empties the recordings but leaves
 * open as it is, so a window stays open across frames. Nothing is locked, so calls and checks must
 * share a thread.
 */
#pragma once
// A LinkHandover that writes down everything the link thread hands over.

#include "link/handover.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace pelarin::link::test {

struct Invalidation {
    WindowId window;
    std::optional<Rect> region;
    bool erase;
    friend bool operator==(const Invalidation&, const Invalidation&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Invalidation& i)
    {
        out << "{window " << static_cast<int>(i.window);
        if (i.region) out << " (" << i.region->left << "," << i.region->top << "," << i.region->right << "," << i.region->bottom << ")";
        return out << (i.erase ? " E}" : " N}");
    }
};

class RecordingHandover : public LinkHandover {
public:
    void invalidate(WindowId window, std::optional<Rect> region, bool erase) override
    {
        invalidations.push_back({window, region, erase});
    }
    void applyView() override { ++viewsApplied; }
    void updateBatchTimerButtons() override { ++batchButtonUpdates; }
    bool isWindowOpen(WindowId window) const override { return open.count(window) != 0; }
    // Both bytes widen to int, so a test can compare an entry with a plain pair such as {2, 5}.
    void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId) override { shutdowns.emplace_back(nodeId, warningId); }

    bool invalidated(WindowId window) const
    {
        return std::any_of(invalidations.begin(), invalidations.end(), [&](const Invalidation& i) { return i.window == window; });
    }
    void reset()
    {
        invalidations.clear();
        viewsApplied = 0;
        batchButtonUpdates = 0;
        shutdowns.clear();
    }

    std::vector<Invalidation> invalidations;
    int viewsApplied = 0;
    int batchButtonUpdates = 0;
    std::vector<std::pair<int, int>> shutdowns;
    std::set<WindowId> open;
};

}  // namespace pelarin::link::test
