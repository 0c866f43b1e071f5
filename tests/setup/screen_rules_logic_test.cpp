/*
 * Checks the decisions behind the temperature screen, the setup menus and the timer texts without
 * opening a window. The layout and menu rules are given plain input bytes and return which buttons
 * and values to show. The rules that change settings work on a local DryerState: its shadow holds
 * what the dryer last reported, its request what is to be sent, and a pending flag marks each
 * queued command. Several tests put a stale value in the request first, so that a rule which
 * starts from the wrong copy gives a different result.
 */
#include "setup/logic/setup_menu_rules.h"
#include "setup/logic/temperature_screen_rules.h"
#include "setup/logic/timer_texts.h"

#include "link/command_table.h"
#include "link/field_table.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

using B = PlenumButton;

// Turns the layout's flags into a list in enum order, so expected lists must be written in that
// order. It dereferences layout.buttons, which is empty for some modes, so check that first.
std::vector<B> shownButtons(const PlenumPanelLayout& layout)
{
    std::vector<B> shown;
    for (std::size_t i = 0; i < kPlenumButtonCount; ++i)
        if ((*layout.buttons)[i]) shown.push_back(static_cast<B>(i));
    return shown;
}

// Keeps the order of the layout, so comparing the result also checks the order in which the values
// are listed.
std::vector<FieldId> shownFields(const std::vector<ShownSetpoint>& values)
{
    std::vector<FieldId> fields;
    for (const auto& v : values) fields.push_back(v.field);
    return fields;
}

}  // namespace

TEST(TemperatureScreen, PlenumButtonsByModeAndFanHeaters)
{
    struct Case {
        const char* what;
        // The four inputs are, in order, the drying mode (0 continuous flow, 1 batch), the
        // criteria flags with 0x02 for dual temperature, the fan/heater code, and the dryer type
        // flags with 0x20 for the single-plenum panel. The code is not the count: 0 means one
        // fan/heater, 2 means three and 4 means six.
        TemperatureInputs in;
        std::vector<B> shown;
    } cases[] = {
        {"one fan/heater", {0, 0, 0, 0}, {B::Plenum1}},
        {"three fan/heaters in continuous flow", {0, 0, 2, 0}, {B::Plenum1, B::Plenum2, B::Plenum3}},
        {"six", {0, 0, 4, 0}, {B::Plenum1, B::Plenum2, B::Plenum3, B::Plenum4, B::Plenum5, B::Plenum6}},
        {"single-plenum panel in continuous flow", {0, 0, 2, 0x20}, {B::Plenum1}},
        {"single-plenum panel in batch", {1, 0, 2, 0x20}, {B::Plenum1, B::Plenum2, B::Plenum3}},
        {"dual-temperature batch, one fan/heater", {1, 0x02, 0, 0}, {B::Plenum1Lo, B::Plenum1Hi}},
        {"dual-temperature batch, two", {1, 0x02, 1, 0}, {B::Plenum1Lo, B::Plenum1Hi, B::Plenum2Lo, B::Plenum2Hi}},
    };
    for (const auto& c : cases) {
        const auto layout = plenumPanelLayout(c.in);
        // Must stop the test here, since shownButtons dereferences the same member.
        ASSERT_TRUE(layout.buttons) << c.what;
        EXPECT_EQ(shownButtons(layout), c.shown) << c.what;
    }
    EXPECT_FALSE(plenumPanelLayout({3, 0, 2, 0}).buttons) << "any other mode leaves the buttons as they are";
}

TEST(TemperatureScreen, ValuesDrawnBesideTheButtons)
{
    const auto three = plenumPanelLayout({0, 0, 2, 0});
    // The values are listed from the highest plenum down, the reverse of the button order.
    EXPECT_EQ(shownFields(three.values),
              (std::vector {FieldId::PlenumSetpoint3, FieldId::PlenumSetpoint2, FieldId::PlenumSetpoint1}));
    const auto dual = plenumPanelLayout({1, 0x02, 1, 0});
    ASSERT_EQ(dual.values.size(), 4u);
    EXPECT_EQ(dual.values[0].field, FieldId::PlenumSetpoint2);
    EXPECT_EQ(dual.values[0].x, 500);
    EXPECT_EQ(dual.values[3].field, FieldId::PlenumSetpointC);
    EXPECT_EQ(dual.values[3].y, 140);
    // The single-plenum bit wins over the fan/heater code in continuous flow: code 4 would
    // otherwise give six values.
    EXPECT_EQ(shownFields(plenumPanelLayout({0, 0, 4, 0x20}).values), (std::vector {FieldId::PlenumSetpoint1}));
}

TEST(TemperatureScreen, PlenumButtonsAndTheirFields)
{
    EXPECT_EQ(plenumButtonSetting(B::Plenum4), Setting::PlenumSetpoint4);
    // The Lo buttons edit the lettered setpoints, and not in plenum order: plenum 1 uses C and
    // plenum 2 uses B. The Hi buttons share the numbered setpoints with the plain buttons.
    EXPECT_EQ(plenumButtonSetting(B::Plenum1Lo), Setting::PlenumSetpointC);
    EXPECT_EQ(plenumButtonSetting(B::Plenum2Lo), Setting::PlenumSetpointB);
    EXPECT_EQ(plenumButtonSetting(B::Plenum2Hi), Setting::PlenumSetpoint2);
    EXPECT_EQ(plenumOfButton(B::Plenum2Lo), 2);
    // Gives the edges of the fan/heater code: codes 0 to 3 stand for one to four plenums, while
    // code 4 jumps to six. Plenum 5 is therefore still absent at code 3.
    struct Case {
        int plenum;
        std::uint8_t code;
        bool exists;
    } cases[] = {{1, 0, true}, {2, 0, false}, {2, 1, true}, {3, 1, false}, {3, 2, true},
                 {4, 2, false}, {4, 3, true}, {5, 3, false}, {6, 4, true}};
    for (const auto& c : cases) EXPECT_EQ(plenumExists(c.plenum, c.code), c.exists) << c.plenum << "/" << int {c.code};
}

TEST(TemperatureScreen, GrainPanelShowsTheFieldItsButtonEdits)
{
    const auto mode3 = grainPanelLayout({3, 0, 0, 0});
    EXPECT_EQ(mode3.grainButton, Setting::GrainTempMode3);
    EXPECT_EQ(shownFields(mode3.values), (std::vector {FieldId::UpperSetpoint}));
    const auto flow = grainPanelLayout({0, 0, 0, 0});
    EXPECT_EQ(shownFields(flow.values), (std::vector {FieldId::GrainTempSetpoint}));
    EXPECT_EQ(flow.values[0].y, 42);
    const auto dual = grainPanelLayout({1, 0x02, 0, 0});
    EXPECT_TRUE(dual.dual);
    EXPECT_EQ(shownFields(dual.values), (std::vector {FieldId::UpperSetpoint, FieldId::LowerSetpoint}));
}

TEST(TemperatureScreen, SetpointText)
{
    EXPECT_EQ(setpointText(180, false), " 180 \u00B0F ");
    // 120 F is 48.9 C, and the text shows 48: the fraction is cut off, not rounded. The number is
    // padded on the left to keep the width of a three-digit one.
    EXPECT_EQ(setpointText(120, true), "  48 \u00B0C ");
}

TEST(SetupMenus, ButtonsShownByTheDryersBits)
{
    // The inputs are the dryer type flags, the drying mode, the byte with the sampler bit 0x80,
    // and the panel switches. Type bit 0x20 hides both burner mode and meter roll reverse, the
    // latter even with its own switch bit 0x02 set.
    EXPECT_FALSE((MenuInputs {0x20, 0, 0, 0x06}.burnerModeShown()));
    EXPECT_FALSE((MenuInputs {0x20, 0, 0, 0x06}.meterRollReverseShown()));
    EXPECT_TRUE((MenuInputs {0x00, 0, 0, 0x02}.meterRollReverseShown()));
    EXPECT_FALSE((MenuInputs {0x00, 0, 0, 0x04}.meterRollReverseShown()));
    EXPECT_TRUE((MenuInputs {0x00, 0, 0, 0x04}.dryerModelShown()));
    EXPECT_TRUE((MenuInputs {0, 0, 0x80, 0}.samplerShown()));
    EXPECT_FALSE((MenuInputs {0, 0, 0, 0}.batchesShown()));
    EXPECT_TRUE((MenuInputs {0, 1, 0, 0}.batchesShown()));
}

TEST(SetupMenus, UnitsSwitchKeepsTheDryersSafetyBits)
{
    link::DryerState state;
    link::writeField(state.shadow, FieldId::ViewAndSelectFlags, 0x3B);
    link::writeField(state.request, FieldId::ViewAndSelectFlags, 0x00);  // stale
    EXPECT_EQ(unitsQuestion(false).caption, "SWITCH TO SI UNITS OF MEASURE");
    switchUnits(state);
    EXPECT_EQ(state.panel.metricUnits.load(), 1) << "at once, before the dryer confirms";
    // 0x3B becomes 0xB8: the units bit 0x80 is set, the low two bits are cleared and 0x38 is kept.
    // Starting from the stale request of 0x00 would have lost the 0x38.
    EXPECT_EQ(link::readField(state.request, FieldId::ViewAndSelectFlags), 0xB8);
    EXPECT_TRUE(link::isPending(state, CommandId::SetViewAndSelectFlags));

    EXPECT_EQ(unitsQuestion(true).text, "Switch to English Units (Fahrenheit, bushels, etc.)?");
    link::writeField(state.shadow, FieldId::ViewAndSelectFlags, 0xB8);
    // Drops the pending flag by hand, so the second switch starts with the first one settled and
    // 0xB8 in the shadow.
    state.clearFlagIf(link::commandIndex(CommandId::SetViewAndSelectFlags),
                      state.flagToken(link::commandIndex(CommandId::SetViewAndSelectFlags)));
    switchUnits(state);
    EXPECT_EQ(state.panel.metricUnits.load(), 0);
    EXPECT_EQ(link::readField(state.request, FieldId::ViewAndSelectFlags), 0x38);
}

TEST(SetupMenus, MeterRollReverseFromTheDryersOptions)
{
    link::DryerState state;
    link::writeField(state.shadow, FieldId::MeteringOptions, 0x30);
    link::writeField(state.request, FieldId::MeteringOptions, 0x00);
    EXPECT_EQ(meterRollReverseQuestion(state).text, "Do you wish to DEACTIVATE the Metering Roll Reverse Option?");
    toggleMeterRollReverse(state);
    // The shadow's 0x30 loses only the option bit 0x10.
    EXPECT_EQ(link::readField(state.request, FieldId::MeteringOptions), 0x20) << "the sensor bit stays";
    EXPECT_EQ(meterRollReverseQuestion(state).text, "Do you wish to ACTIVATE the Metering Roll Reverse Option?")
        << "asked again before the dryer echoed: from the value on its way";

    clearBatchCounter(state);
    EXPECT_TRUE(link::isPending(state, CommandId::SetBatchCount));
    EXPECT_EQ(state.requestByte(221), 0);
    EXPECT_EQ(state.requestByte(222), 0);
}

TEST(TimerTexts, PanelLines)
{
    // 125 seconds split into 2 minutes and 5 seconds, each part padded to a fixed width.
    EXPECT_EQ(minutesLine(125), "002 Minutes");
    EXPECT_EQ(secondsLine(125), "05 Seconds");
    // Minutes do not carry into hours: 3600 seconds read as 60 minutes.
    EXPECT_EQ(presetLine(60 * 60), "60 Min 00 Sec");
    // With flag 0x08 set the text replaces the time, whatever the second argument holds.
    EXPECT_EQ(previousLoadLines(0x08, 100).first, "Previous Load Timer is only");
    const auto lines = previousLoadLines(0x00, 7 * 60 + 5);
    EXPECT_EQ(lines.first, "Value for previous load operation");
    EXPECT_EQ(lines.second, "was 007 Minutes and 05 Seconds.");
}

TEST(TimerTexts, AveragingNeedsAllFiveConditions)
{
    link::DryerState state;
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); };
    set(FieldId::DryingCriteriaFlags, 0x40);
    set(FieldId::UnloadMode, 0x86);
    // Two fields must hold the values set above. The other three pass because a fresh state lacks
    // the bits that the breakers below set.
    EXPECT_TRUE(batchTimersView(state.shadow).averaging);
    struct Breaker {
        FieldId field;
        std::int64_t value;
    } breakers[] = {{FieldId::DryingCriteriaFlags, 0x00}, {FieldId::UnloadMode, 0x85}, {FieldId::LoadUnloadFlags, 0x80},
                    {FieldId::BatchStateFlags, 0x01}, {FieldId::BatchStateFlags2, 0x01}};
    // Breaks one condition at a time and puts the old value back, so a failure points to a single
    // field. The check after the loop shows that nothing was left changed.
    for (const auto& b : breakers) {
        const std::int64_t was = link::readField(state.shadow, b.field);
        set(b.field, b.value);
        EXPECT_FALSE(batchTimersView(state.shadow).averaging) << link::fieldInfo(b.field).name;
        set(b.field, was);
    }
    EXPECT_TRUE(batchTimersView(state.shadow).averaging);
    set(FieldId::DryingCriteriaFlags, 0x42);
    EXPECT_TRUE(batchTimersView(state.shadow).dual);
}
