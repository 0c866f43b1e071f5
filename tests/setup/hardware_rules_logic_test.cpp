// The dryer hardware setup's rules.

#include "dryer_fixture.h"
#include "setup/logic/hardware_rules.h"

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

// Checks the rules by which the dryer hardware choices step, limit each other and are sent. A test
// writes the dryer's values with shadow(), opens HardwareRules on them, presses the select methods
// and reads view(). Nothing is expected as pending until accept(), which is compared with the
// values the rules were opened on. The numbers are the dryer's codes, not counts, so code 0 stands
// for One.
class Hardware : public test::DryerFixture {
protected:
    // Other fields a test needs are written before this call, because rules.open() runs in here.
    // The default type 0x80 gives the standard layout.
    HardwareRules open(int modules, int fanHeaters, std::uint8_t dryerType = 0x80)
    {
        shadow(FieldId::NumModules, modules);
        shadow(FieldId::NumFanHeaters, fanHeaters);
        shadow(FieldId::DryerTypeFlags, dryerType);
        HardwareRules rules(state);
        rules.open();
        return rules;
    }
};

// The first two codes are what the dryer reports, the last two what the view holds after one press
// of the modules choice.
struct ModulesCase {
    int modules;
    int fanHeaters;
    int modulesAfter;
    int fanHeatersAfter;
};

class ModulesSelect : public Hardware, public ::testing::WithParamInterface<ModulesCase> {};

}  // namespace

TEST_P(ModulesSelect, FanHeatersFollowTheModules)
{
    const ModulesCase& c = GetParam();
    HardwareRules rules = open(c.modules, c.fanHeaters);
    rules.selectModules();
    EXPECT_EQ(rules.view().modules, c.modulesAfter);
    EXPECT_EQ(rules.view().fanHeaters, c.fanHeatersAfter);
}

// Codes: modules 0 One, 1 Two, 2 Three; fan/heaters 0 One, 1 Two, 2 Three, 3 Four, 4 Six.
INSTANTIATE_TEST_SUITE_P(Hardware, ModulesSelect,
                         ::testing::Values(ModulesCase {0, 4, 1, 2},   // One with Six, to Two: Three
                                           ModulesCase {1, 2, 2, 3},   // Two with Three, to Three: Four
                                           ModulesCase {1, 3, 2, 3},   // Two with Four, to Three: stays Four
                                           ModulesCase {2, 4, 0, 2},   // Three with Six, to One: Three
                                           ModulesCase {2, 3, 0, 2},   // Three with Four, to One: Three
                                           ModulesCase {0, 1, 1, 2},   // One with Two, to Two: Three
                                           ModulesCase {0xFF, 9, 1, 2}));  // unknown codes: into range

// With One module the codes 0 to 2 are allowed, so three presses from 0 give 1, 2, 0, and the
// fourth shows that the cycle repeats.
TEST_F(Hardware, FanHeatersCycleThroughWhatTheModulesAllow)
{
    HardwareRules rules = open(0, 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        rules.selectFanHeaters();
        seen.push_back(rules.view().fanHeaters);
    }
    EXPECT_EQ(seen, (std::vector<int> {1, 2, 0, 1}));
    EXPECT_EQ(rules.view().fanHeaterAllowed, (std::array<bool, 5> {true, true, true, false, false}));

    HardwareRules three = open(2, 4);
    // Three modules allow Four and Six: from 4 the choice wraps to 3, passing over 0 to 2, and the
    // next press returns to 4.
    three.selectFanHeaters();
    EXPECT_EQ(three.view().fanHeaters, 3);
    three.selectFanHeaters();
    EXPECT_EQ(three.view().fanHeaters, 4);
}

// The number of modules has no say here. Code 1, Two modules, would lead a standard dryer to Three
// or Four, yet the choice only moves between codes 0 and 2.
TEST_F(Hardware, FanOnlyDryersToggleBetweenOneAndThreeFans)
{
    HardwareRules rules = open(1, 0, 0x24);
    EXPECT_EQ(rules.layout(), HardwareLayout::FanOnly);
    rules.selectFanHeaters();
    EXPECT_EQ(rules.view().fanHeaters, 2);
    rules.selectFanHeaters();
    EXPECT_EQ(rules.view().fanHeaters, 0);
    EXPECT_EQ(rules.view().fanHeaterAllowed, (std::array<bool, 5> {true, false, true, false, false}));
}

// The high four bits must be exactly 2 for fan-only: 0x20 and 0x2F qualify whatever their low
// bits, while 0x30 and 0xA0 contain bit 0x20 and are still standard.
TEST_F(Hardware, LayoutByTheDryerTypeSwitches)
{
    EXPECT_EQ(hardwareLayout(0x20), HardwareLayout::FanOnly);
    EXPECT_EQ(hardwareLayout(0x2F), HardwareLayout::FanOnly);
    EXPECT_EQ(hardwareLayout(0x30), HardwareLayout::Standard);
    EXPECT_EQ(hardwareLayout(0xA0), HardwareLayout::Standard);
    EXPECT_EQ(hardwareLayout(0x85), HardwareLayout::Standard);
    EXPECT_EQ(lengthText(HardwareLayout::Standard, 14), "40 ft");
    EXPECT_EQ(lengthText(HardwareLayout::FanOnly, 11), "NOT USED");
}

TEST_F(Hardware, OtherChoicesCycle)
{
    shadow(FieldId::DryerLengthCode, 14);
    shadow(FieldId::FuelType, 3);
    shadow(FieldId::LoadSystem, 0xFF);
    HardwareRules rules = open(0, 0);
    rules.selectLength();
    rules.selectFuel();
    rules.selectLoadSystem();
    EXPECT_EQ(rules.view().length, 0) << "40 ft, then 8 ft";
    EXPECT_EQ(rules.view().fuel, 0);
    EXPECT_EQ(rules.view().loadSystem, 1) << "an unknown code lands inside";
}

// The step from One to Two is already enough to end dual-plenum batch, so accept() sends a third
// command that no select method asked for: 0x32 becomes 0x30.
TEST_F(Hardware, AcceptSendsWhatChangedAndEndsDualPlenumWithMoreFans)
{
    shadow(FieldId::DryingCriteriaFlags, 0x32);  // dual-plenum batch
    shadow(FieldId::SamplerSettings, 0x26);
    HardwareRules rules = open(0, 0);
    rules.selectFanHeaters();  // Two
    rules.setSamplerFitted(true);
    rules.accept();
    EXPECT_TRUE(pending(CommandId::SetNumFanHeaters));
    EXPECT_TRUE(pending(CommandId::SetSamplerSettings));
    EXPECT_EQ(requested(FieldId::SamplerSettings), 0xA6) << "only bit 7";
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x30);
    EXPECT_TRUE(pending(CommandId::SetDryingCriteriaFlags));
    // Exactly three also shows that the choices left alone, such as modules and length, are not
    // sent again.
    EXPECT_EQ(pendingCount(), 3);
}

// The count of zero covers both rules: a dual-plenum flag cleared by mistake would show up as one
// pending command.
TEST_F(Hardware, OneFanKeepsDualPlenumAndUnchangedSendsNothing)
{
    shadow(FieldId::DryingCriteriaFlags, 0x32);
    HardwareRules rules = open(0, 0);
    rules.accept();
    EXPECT_EQ(pendingCount(), 0);
}
