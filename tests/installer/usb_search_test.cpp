/*
 * Runs the drive search with one tick per simulated second and a callback that says whether a
 * drive is there, so the test waits on no real clock. The search counts between start() and its
 * Found or TimedOut result; outside that a tick gives Idle, even with a drive present.
 */
#include "installer/usb_search.h"

#include <gtest/gtest.h>

using pelarin::installer::UsbSearch;
using Tick = UsbSearch::Tick;

TEST(UsbSearch, ADriveThatAppearsAfter30SecondsEndsTheSearchThen)
{
    UsbSearch search;
    EXPECT_EQ(search.tick([] { return true; }), Tick::Idle);
    search.start();
    for (int second = 1; second < 30; ++second) ASSERT_EQ(search.tick([] { return false; }), Tick::Counting);
    EXPECT_EQ(search.tick([] { return true; }), Tick::Found);
    EXPECT_EQ(search.ticks(), 30);
    EXPECT_FALSE(search.searching());
    EXPECT_EQ(search.tick([] { return true; }), Tick::Idle);
}

TEST(UsbSearch, After90TicksTheSearchTimesOutAndARetryStartsAtZero)
{
    UsbSearch search;
    search.start();
    // The 90th tick still counts; the 91st gives TimedOut, and the one after it Idle.
    for (int second = 1; second <= 90; ++second) ASSERT_EQ(search.tick([] { return false; }), Tick::Counting);
    EXPECT_EQ(search.ticks(), 90);
    EXPECT_EQ(search.tick([] { return false; }), Tick::TimedOut);
    EXPECT_EQ(search.tick([] { return false; }), Tick::Idle);

    search.start();
    EXPECT_EQ(search.ticks(), 0);
    EXPECT_EQ(search.tick([] { return false; }), Tick::Counting);
    EXPECT_EQ(search.ticks(), 1);
}
