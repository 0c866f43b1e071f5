/*
 * Checks that a set event lets one wait through and then resets itself, first on one thread and
 * then across two.
 */
#include "platform/auto_reset_event.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using pelarin::platform::AutoResetEvent;

TEST(AutoResetEvent, OneSignalReleasesOneWaitAndSignalsDoNotPileUp)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(10ms));
    event.set();
    // The event is already signalled, so this second set() adds nothing: the next wait succeeds
    // and the one after times out.
    event.set();
    EXPECT_TRUE(event.waitFor(10ms));
    EXPECT_FALSE(event.waitFor(10ms));
}

TEST(AutoResetEvent, ReleasesAWaitingThread)
{
    AutoResetEvent event;
    std::thread waiter([&] { event.wait(); });
    std::this_thread::sleep_for(10ms);
    event.set();
    waiter.join();
    SUCCEED();
}
