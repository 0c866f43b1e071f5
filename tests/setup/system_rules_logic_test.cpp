// Saved settings requests and the system information lines.

#include "dryer_fixture.h"
#include "setup/logic/setup_menu_rules.h"
#include "setup/logic/system_rules.h"

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {
class SavedSettings : public test::DryerFixture {};
}  // namespace

TEST_F(SavedSettings, OneRequestBitOnTopOfTheDryersFlags)
{
    // Metric units, graph view and the safety bits at the dryer; a stale request byte.
    shadow(FieldId::ViewAndSelectFlags, 0xF8);
    link::writeField(state.request, FieldId::ViewAndSelectFlags, 0x01);
    // The frame must start from the dryer's 0xF8 and add the save bit 0x02, giving 0xFA. Had the
    // stale 0x01 been used as the base, the other flags would be lost.
    requestUserSettings(state, UserSettingsRequest::Save);
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{266, {0xFA}}}));
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0xF8) << "the request bit is sent once";
    EXPECT_EQ(nextFrame(), std::vector<test::Record> {});
}

// The restore bit 0x01 goes out once, on top of 0x20. The units change after it flips 0x80 and
// must give 0xA0; 0xA1 would restore the settings a second time.
TEST_F(SavedSettings, RestoreIsNotSentAgainByALaterChange)
{
    shadow(FieldId::ViewAndSelectFlags, 0x20);
    requestUserSettings(state, UserSettingsRequest::Restore);
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{266, {0x21}}}));
    switchUnits(state);
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{266, {0xA0}}}));
}

// The units change is only in the request so far, so a save built from the dryer's flags alone
// would drop it. Both must arrive in one frame: 0x20, 0x80 and 0x02 make 0xA2.
TEST_F(SavedSettings, AUnitsChangeOnItsWayIsKept)
{
    shadow(FieldId::ViewAndSelectFlags, 0x20);
    switchUnits(state);  // metric, not yet sent
    requestUserSettings(state, UserSettingsRequest::Save);
    EXPECT_EQ(nextFrame(), (std::vector<test::Record> {{266, {0xA2}}}));
}

TEST(SystemInformation, LinesWithSixtyFourBitMemory)
{
    const platform::LocalTime t {2024, 10, 14, 1, 19, 42, 7};
    // 6 shifted by 30 is 6442450944, more than 32 bits hold, so a narrower size anywhere on the
    // way would change the printed digits.
    const platform::MemoryStatus memory {6ULL << 30, 5'000'000'000ULL};
    const auto lines = systemInformationLines(t, memory);
    EXPECT_EQ(lines[0], "VER: 1.13");
    EXPECT_EQ(lines[1], "7:42:07 PM");
    EXPECT_EQ(lines[2], "Monday  Oct 14, 2024");
    EXPECT_EQ(lines[3], "RAM MEMORY SIZE: 6442450944 Bytes");
    EXPECT_EQ(lines[4], "FREE RAM MEMORY: 5000000000 Bytes");
    EXPECT_FALSE(lines[5].empty());
    // Without a memory reading the line says so instead of printing a number.
    EXPECT_EQ(systemInformationLines(t, std::nullopt)[3], "RAM MEMORY SIZE: not known");
}
