/*
 * Checks how display settings come back from the registry store: defaults when nothing is stored,
 * and a replacement when a stored value is not accepted.
 */
#include "logging/display_settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::logging;

TEST(DisplaySettings, NoKeyGivesTheDefaults)
{
    test::TempDir dir;
    const DisplaySettings s = LoadDisplaySettings(platform::RegistryStore(dir.path()));
    EXPECT_EQ(s.graphScale, 0);
    EXPECT_EQ(s.graphTraceFlags, 0);
    EXPECT_EQ(s.shortLogSampleMinutes, 10);
    EXPECT_EQ(s.viewSelection, 0);
}

TEST(DisplaySettings, StoredValuesPassTheStartUpRules)
{
    // A rejected value does not always fall back to the default: a sample time of 20 becomes 5,
    // although a missing one gives 10. The member pointer lets one loop check different fields.
    struct Case {
        const char* name;
        std::uint8_t stored;
        std::uint8_t DisplaySettings::*field;
        std::uint8_t expected;
    } cases[] = {
        {"GRAPH_HORIZONTAL_SCALE", 3, &DisplaySettings::graphScale, 3},
        {"GRAPH_HORIZONTAL_SCALE", 7, &DisplaySettings::graphScale, 0},
        {"GRAPH_TRACES_ON_OFF", 0x21, &DisplaySettings::graphTraceFlags, 0x21},
        {"TEMP_DATA_LOG_SAMPLE_TIME", 20, &DisplaySettings::shortLogSampleMinutes, 5},
        {"TEMP_DATA_LOG_SAMPLE_TIME", 15, &DisplaySettings::shortLogSampleMinutes, 15},
        {"TEMP_DATA_LOG_SAMPLE_TIME", 1, &DisplaySettings::shortLogSampleMinutes, 1},
        {"SCREEN_VIEW_SELECTION", 1, &DisplaySettings::viewSelection, 1},
        {"SCREEN_VIEW_SELECTION", 2, &DisplaySettings::viewSelection, 0},
    };
    for (const auto& c : cases) {
        // A fresh folder per case keeps values stored by earlier rows out of the load.
        test::TempDir dir;
        platform::RegistryStore registry(dir.path());
        ASSERT_TRUE(StoreDisplaySetting(registry, c.name, c.stored));
        // The cast prints the stored byte as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(LoadDisplaySettings(registry).*c.field, c.expected) << c.name << " " << int(c.stored);
    }
}

TEST(DisplaySettings, AnEmptyValueLeavesTheDefault)
{
    test::TempDir dir;
    platform::RegistryStore registry(dir.path());
    // The value exists but holds no bytes. It has to count as missing and give 10, not as a
    // rejected number, which would give 5.
    registry.write(platform::RegistryRoot::CurrentUser, kDisplaySettingsKey, "TEMP_DATA_LOG_SAMPLE_TIME", {});
    EXPECT_EQ(LoadDisplaySettings(registry).shortLogSampleMinutes, 10);
}
