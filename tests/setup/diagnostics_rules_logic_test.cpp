// Burner modes, the air switch test, the metering roll drive's outputs and
// the tables of the light and switch screens.

#include "dryer_fixture.h"
#include "setup/logic/diagnostics_rules.h"

#include <set>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;

namespace {

// Bit of a burner mode that is set while the air switch test of that fan/heater is disabled. The
// two bits below it hold the firing mode, so a mode of 0x07 is firing mode 3 with the test
// disabled.
constexpr std::uint8_t kAirSwitchOff = 0x04;

class Diagnostics : public test::DryerFixture {
protected:
    // Fan/heaters are numbered from 1 and the arrays from 0, hence the n - 1 here and in
    // requestedModes().
    void modes(std::array<int, 6> m)
    {
        for (int n = 1; n <= 6; ++n) shadow(burnerModeField(n), m[static_cast<std::size_t>(n - 1)]);
    }
    std::array<int, 6> requestedModes()
    {
        std::array<int, 6> m {};
        for (int n = 1; n <= 6; ++n) m[static_cast<std::size_t>(n - 1)] = static_cast<int>(requested(burnerModeField(n)));
        return m;
    }
    // Lists the fan/heaters whose burner mode command is waiting, in ascending order, so one
    // comparison shows both the commands raised and those left out.
    std::vector<int> pendingModes()
    {
        std::vector<int> p;
        for (int n = 1; n <= 6; ++n)
            if (pending(burnerModeCommand(n))) p.push_back(n);
        return p;
    }
};

// One row of the table: the boxes ticked, the firing mode that accepting them stores, and the
// boxes after SELECT. The boxes stand in the order HI / LO, ON / OFF, AUTO.
struct BoxesCase {
    BurnerBoxes boxes;
    std::uint8_t stored;
    BurnerBoxes next;
};

class Boxes : public ::testing::TestWithParam<BoxesCase> {};

}  // namespace

TEST_P(Boxes, AcceptStoresAndSelectMoves)
{
    const BoxesCase& c = GetParam();
    EXPECT_EQ(firingModeOf(c.boxes), c.stored);
    EXPECT_EQ(nextBoxes(c.boxes), c.next);
}

// SELECT goes round from HI / LO to ON / OFF to AUTO and back. With two boxes ticked, the first in
// that order decides both the stored mode and the next box.
INSTANTIATE_TEST_SUITE_P(
    BurnerMode, Boxes,
    ::testing::Values(BoxesCase {{true, false, false}, 0, {false, true, false}},
                      BoxesCase {{false, true, false}, 1, {false, false, true}},
                      BoxesCase {{false, false, true}, 3, {true, false, false}},
                      BoxesCase {{false, false, false}, 0, {false, false, false}},  // none: HI / LO stored, SELECT does nothing
                      BoxesCase {{false, true, true}, 1, {false, false, true}},     // ON / OFF wins over AUTO
                      BoxesCase {{true, false, true}, 0, {false, true, false}}));

TEST(BurnerModeBoxes, FromTheFiringMode)
{
    // The air switch bit 0x04 plays no part in the choice of box: 0x04 counts as mode 0 and 0x07
    // as mode 3.
    EXPECT_EQ(boxesOf(0x04), (BurnerBoxes {true, false, false}));
    EXPECT_EQ(boxesOf(0x01), (BurnerBoxes {false, true, false}));
    EXPECT_EQ(boxesOf(0x07), (BurnerBoxes {false, false, true}));
    EXPECT_EQ(boxesOf(0x02), (BurnerBoxes {})) << "2 is never written: no box";
}

TEST_F(Diagnostics, BurnerModesKeepTheAirSwitchBitAndSendOnlyWhatChanged)
{
    // Fan/heater 1 starts in AUTO with its air switch test disabled, so its 0x04 has to survive
    // every change of mode below.
    modes({0x04 | 3, 1, 0, 0, 0, 0});
    BurnerModeRules rules(state);
    rules.open();
    rules.select(1);  // AUTO to HI / LO
    // Having no box ticked stores 0, so the mode goes from 1 to 0 and is sent as a change.
    rules.toggle(2, BurnerModeRules::Box::OnOff);  // ON / OFF cleared: none ticked
    rules.accept();
    EXPECT_EQ(requestedModes()[0], 0x04);
    EXPECT_EQ(requestedModes()[1], 0);
    EXPECT_EQ(pendingModes(), (std::vector<int> {1, 2}));

    dryerTakesAll();
    rules.open();
    // The modes are now 0x04 and five zeros. AUTO differs from each of them, so all six are sent,
    // the first as 0x07 because it keeps its air switch bit.
    rules.all(BurnerModeRules::Box::Auto);
    rules.accept();
    EXPECT_EQ(pendingModes(), (std::vector<int> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(requestedModes(), (std::array<int, 6> {0x07, 3, 3, 3, 3, 3}));
}

TEST(AirSwitch, DisablingTouchesTheFanHeatersTheDryerHas)
{
    // The field is a code, not a count: 0 to 3 stand for one to four fan/heaters and 4 for six.
    // For 5 and 0xFF nothing is sent.
    const std::pair<int, std::vector<int>> cases[] {{0, {1}}, {1, {1, 2}}, {2, {1, 2, 3}}, {3, {1, 2, 3, 4}},
                                                    {4, {1, 2, 3, 4, 5, 6}}, {5, {}}, {0xFF, {}}};
    for (const auto& [code, touched] : cases) {
        // A fresh state for each case, so commands raised by the case before cannot be counted
        // again.
        link::DryerState state;
        link::writeField(state.shadow, FieldId::NumFanHeaters, code);
        disableAirSwitchTesting(state);
        std::vector<int> raised;
        for (int n = 1; n <= 6; ++n) {
            if (!link::isPending(state, burnerModeCommand(n))) continue;
            raised.push_back(n);
            // The modes were 0 before, so the request holds the disable bit and nothing else.
            EXPECT_EQ(link::readField(state.request, burnerModeField(n)), kAirSwitchOff);
        }
        EXPECT_EQ(raised, touched) << "NumFanHeaters " << code;
    }
}

TEST_F(Diagnostics, EnablingClearsEveryFanHeaterThatHasTheBit)
{
    // One fan/heater counted, but a disable left on #4 from an earlier setup.
    shadow(FieldId::NumFanHeaters, 0);
    modes({0x05, 0, 0, 0x07, 0, 0});
    EXPECT_EQ(airSwitchQuestion(state), AirSwitchQuestion::Enable);
    enableAirSwitchTesting(state);
    // Enabling goes by the bit and not by the number of fan/heaters, so #4 is cleared although
    // only one is counted. The firing modes stay: 0x05 becomes 0x01 and 0x07 becomes 0x03.
    EXPECT_EQ(pendingModes(), (std::vector<int> {1, 4}));
    EXPECT_EQ(requestedModes()[0], 0x01);
    EXPECT_EQ(requestedModes()[3], 0x03);
    dryerTakesAll();
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Testing);
}

TEST_F(Diagnostics, AirSwitchStatesAndQuestions)
{
    modes({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Testing);
    EXPECT_EQ(airSwitchQuestion(state), AirSwitchQuestion::Disable);
    shadow(FieldId::BurnerFlags1, 0x08);
    // The test is still on, but with 0x08 in BurnerFlags1 the operator is asked about recycling
    // the power instead of disabling.
    EXPECT_EQ(airSwitchQuestion(state), AirSwitchQuestion::RecyclePower);

    // A disable on its way while the dryer refuses it: withdrawn.
    shadow(FieldId::NumFanHeaters, 1);
    // Puts the disable bit into the request only; the shadow still holds 0. That difference, with
    // 0x08 still set in BurnerFlags1, is what shows as Withdraw.
    link::queueWrite(state, CommandId::SetBurnerMode2, 0x04);
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Withdraw);
    enableAirSwitchTesting(state);
    // The request is back at 0, the value the dryer already holds, so the state shows Testing
    // again.
    EXPECT_EQ(requested(FieldId::BurnerMode2), 0);
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Testing);

    // Disabled at the dryer: shown as such, refusal bit or not.
    modes({0x04, 0x04, 0, 0, 0, 0});
    dryerTakesAll();
    shadow(FieldId::AirSwitchStatus, 0x20);
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Disabled);
    // BurnerFlags1 still held 0x08 at the check above; clearing it must not change what is shown.
    shadow(FieldId::BurnerFlags1, 0);
    EXPECT_EQ(airSwitchShown(state), AirSwitchShown::Disabled);
}

TEST_F(Diagnostics, MeterDriveChangesOnlyItsTwoBits)
{
    // A bushel counter reset on its way keeps its bit.
    shadow(FieldId::MeterCommandBits, 0x40);
    // The reset bit 0x08 is in the request but not yet in the shadow. A drive change worked out
    // from the shadow's 0x40 would lose it, so setMeterDrive() has to build on the waiting value:
    // 0x48 with 0x02 is 0x4A.
    link::queueWrite(state, CommandId::SetMeterCommandBits, 0x48);
    setMeterDrive(state, MeterDrive::Minimum);
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x4A);
    setMeterDrive(state, MeterDrive::Normal);
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x48);

    // With nothing on its way, the dryer's other bits are kept.
    dryerTakesAll();
    // 0x01 is the bit of the drive at maximum output. Normal clears it and leaves 0x40.
    shadow(FieldId::MeterCommandBits, 0x41);
    setMeterDrive(state, MeterDrive::Normal);
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x40);
}

TEST_F(Diagnostics, MeterOutputsAreSentAtEveryPressAlsoAtALimit)
{
    shadow(FieldId::MeterMinSpeedOutput, 0);
    shadow(FieldId::MeterMaxSpeedOutput, 200);
    MeterOutputRules rules(state);
    rules.open();
    EXPECT_FALSE(rules.driving());
    // The minimum cannot go below 0, yet the press still sends the value and sets drive bit 2, so
    // the rolls can be run at a limit.
    rules.minimumDown();
    EXPECT_EQ(rules.minimum(), 0);
    EXPECT_TRUE(pending(CommandId::SetMeterMinSpeedOutput));
    EXPECT_EQ(requested(FieldId::MeterMinSpeedOutput), 0);
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 2);
    EXPECT_TRUE(rules.driving());
    rules.maximumUp();
    EXPECT_EQ(requested(FieldId::MeterMaxSpeedOutput), 201);
    // The drive bits are now 1 instead of 2: adjusting the maximum replaces the drive at minimum
    // output and does not add to it.
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 1);
    // Leaving has to end the drive; otherwise the request would keep the bit for maximum output.
    rules.leave();
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0);
    EXPECT_FALSE(rules.driving());
}

TEST_F(Diagnostics, MeterOutputsOutOfRangeAreBroughtIn)
{
    shadow(FieldId::MeterMinSpeedOutput, 0xFF);
    shadow(FieldId::MeterMaxSpeedOutput, 0);
    MeterOutputRules rules(state);
    rules.open();
    rules.minimumUp();
    rules.maximumDown();
    // 64 is the top of the minimum's range and 165 below is the bottom of the maximum's, so the
    // two ranges cannot overlap.
    EXPECT_EQ(requested(FieldId::MeterMinSpeedOutput), 64);
    EXPECT_EQ(requested(FieldId::MeterMaxSpeedOutput), 165);
}

TEST_F(Diagnostics, MeterDefaultsLeaveTheDriveAlone)
{
    MeterOutputRules rules(state);
    rules.open();
    rules.defaults();
    EXPECT_EQ(requested(FieldId::MeterMinSpeedOutput), 32);
    EXPECT_EQ(requested(FieldId::MeterMaxSpeedOutput), 190);
    // Restoring the defaults sends the two values but no drive bits, so it does not start a drive
    // at either output.
    EXPECT_FALSE(pending(CommandId::SetMeterCommandBits));
    // The full scale is 255: 190 / 255 is 74.51 %, and the same share of 10 V is 7.45, shown as
    // 7.5.
    EXPECT_EQ(outputPercentText(190), "74.51 %");
    EXPECT_EQ(outputVoltageText(190), "~7.5 V");
    EXPECT_EQ(outputPercentText(0), "0.00 %");
}

TEST_F(Diagnostics, SensorAndSpeedSourceQuestions)
{
    EXPECT_EQ(meterSensorQuestion(state).caption, " DISABLE THE METERING ROLLS SENSOR?");
    EXPECT_EQ(meterSensorQuestion(state).text,
              "Do you wish to DISABLE the unload metering sensor failure shutdown?\t\t\t\t\t\t\t\tRPM / BPH measurements "
              "will always read as zero.");
    // Bit 0x20 set means that the shutdown is disabled, so the toggle sets it and the question
    // turns round to offer enabling.
    toggleMeterSensorShutdown(state);
    EXPECT_EQ(requested(FieldId::MeteringOptions), 0x20);
    EXPECT_EQ(meterSensorQuestion(state).caption, " ENABLE METERING ROLLS SENSOR?") << "from the value on its way";
    // The argument decides which source is offered: false gives the question about the display,
    // true the one about the knob.
    EXPECT_EQ(meterSpeedSourceQuestion(false).caption, " SET METERING SPEED VIA DISPLAY?");
    EXPECT_EQ(meterSpeedSourceQuestion(true).text,
              "Do you wish to set metering speed using knob on \t\t\t\t\t\t\t\t\t\tlocated on front panel?");
}

TEST_F(Diagnostics, LightAndSwitchTablesReadTheirBits)
{
    // Bytes count from the low end of the value, so 0x0100 is bit 0 of byte 1.
    shadow(FieldId::SwitchLightOutputs, 0x0100);  // second byte, bit 0: J2-08 / START
    // Stays false if no row has the label, so a missing row fails the test as well as a wrong bit.
    bool start = false;
    for (const LightOutputRow& r : lightOutputRows())
        if (r.label == "J2-08 / START") start = inputOn(state.shadow, FieldId::SwitchLightOutputs, r.byte, r.mask);
    EXPECT_TRUE(start);

    shadow(FieldId::SwitchInputs180, 0x010000);  // third byte, bit 0: BURNER 6 ON
    std::set<int> ids;
    for (const SwitchInput& s : switchInputs()) {
        ids.insert(s.id);
        // Each input is checked, not just the one expected to be on, so a row whose byte or mask
        // wrongly covers this bit fails too.
        EXPECT_EQ(inputOn(state.shadow, s.field, s.byte, s.mask), s.id == 1045) << s.text;
    }
    // The set drops duplicates, so the sizes agree only if no id is used twice.
    EXPECT_EQ(ids.size(), switchInputs().size()) << "one box per input";
    EXPECT_EQ(lightOutputRows().size(), 16u);
}
