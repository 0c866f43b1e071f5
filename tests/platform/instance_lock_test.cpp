/*
 * Checks that a name can be locked once per folder, while another folder takes the same name at
 * the same time.
 */
#include "platform/instance_lock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using pelarin::platform::InstanceLock;

TEST(InstanceLock, OneHolderPerDataFolder)
{
    pelarin::test::TempDir a, b;
    InstanceLock first, second, other;
    ASSERT_TRUE(first.acquire("PelarinDryerTest", a.path()));
    EXPECT_FALSE(second.acquire("PelarinDryerTest", a.path()));
    // The refused acquire() still leaves a key behind, equal to the holder's.
    EXPECT_EQ(first.key(), second.key());
    EXPECT_TRUE(other.acquire("PelarinDryerTest", b.path()));
    EXPECT_NE(first.key(), other.key());
}
