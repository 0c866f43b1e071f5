/*
 * Checks that one data folder has a single owner. The first claim on a name and folder succeeds; a
 * later one returns false and makes the first owner's onActivate callback run. That callback
 * arrives through the event loop, so the tests must pump events before they look at the counter.
 */
#include "qt_app_fixture.h"
#include "shell/single_instance.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <memory>

using namespace pelarin;
using pelarin::shell::SingleInstance;

TEST(SingleInstance, ASecondCopyOnTheSameFolderAsksTheFirstToComeToTheFront)
{
    test::qtApp();
    test::TempDir dir;
    SingleInstance first;
    ASSERT_TRUE(first.claim("PelarinInstanceTest", dir.path()));
    int activated = 0;
    first.onActivate([&] { ++activated; });

    // Each `second` is destroyed at the end of its round; the repeat shows that a refused copy
    // going away leaves the first one's claim and its callback working.
    for (int copy = 1; copy <= 2; ++copy) {
        SingleInstance second;
        EXPECT_FALSE(second.claim("PelarinInstanceTest", dir.path()));
        test::pumpUntil([&] { return activated >= copy; }, 1000);
        EXPECT_EQ(activated, copy);
    }

    // Another data folder is another panel.
    test::TempDir other;
    SingleInstance elsewhere;
    EXPECT_TRUE(elsewhere.claim("PelarinInstanceTest", other.path()));
    // Gives a stray activation time to arrive before the count is checked.
    test::pump(20);
    EXPECT_EQ(activated, 2);
}

TEST(SingleInstance, TheNextCopyAfterTheFirstEndedIsTheFirstAgain)
{
    test::qtApp();
    test::TempDir dir;
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->claim("PelarinInstanceTest", dir.path()));
    // Ends the first claim; without this the next one on the same folder would be refused.
    first.reset();

    SingleInstance next;
    ASSERT_TRUE(next.claim("PelarinInstanceTest", dir.path()));
    int activated = 0;
    next.onActivate([&] { ++activated; });
    SingleInstance another;
    EXPECT_FALSE(another.claim("PelarinInstanceTest", dir.path()));
    test::pumpUntil([&] { return activated >= 1; }, 1000);
    EXPECT_EQ(activated, 1);
}
