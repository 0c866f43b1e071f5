// The status refresh and the record builder run on the link thread every
// cycle and must not allocate. This program counts every operator new.

#include "link/command_table.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"

#include "counting_handover.h"
#include "counting_new.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace pelarin::link;
using pelarin::link::test::CountingHandover;


TEST(LinkAllocations, RefreshAndBuilderAllocateNothing)
{
    DryerState state;
    CountingHandover handover;
    StatusRefresh refresh(state, handover);
    RecordBuilder builder(state);
    std::array<std::uint8_t, kFrameDataSize> a {}, b {};
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<std::uint8_t>(i);
        b[i] = static_cast<std::uint8_t>(~i);
    }
    std::array<std::uint8_t, kCommandFrameCapacity> out {};

    const long before = test::allocationCount();
    for (int cycle = 0; cycle < 50; ++cycle) {
        for (const CommandInfo& c : kCommands) raise(state, c.id);
        refresh.refresh(cycle % 2 ? a.data() : b.data());
        refresh.refresh(cycle % 2 ? a.data() : b.data());
        builder.build(out.data());
    }
    EXPECT_EQ(test::allocationCount() - before, 0);
    EXPECT_GT(handover.calls, 0);

    // The counter does count.
    const std::vector<int> some(100, 1);
    EXPECT_GT(test::allocationCount() - before, 0);
    EXPECT_EQ(some.size(), 100u);
}
