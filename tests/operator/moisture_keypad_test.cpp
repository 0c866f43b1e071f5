#include "shell/logic/moisture_keypad.h"

#include "link/command_table.h"
#include "link/field_table.h"
#include "link/record_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace pelarin;
using namespace pelarin::shell;

namespace {

// Presses the keys of `keys` ('0' to '9', 'D' for DELETE) and returns what
// the field shows after each.
std::vector<std::string> type(MoistureKeypad& keypad, std::string_view keys)
{
    std::vector<std::string> shown;
    for (char k : keys) {
        if (k == 'D') keypad.erase();
        else keypad.digit(static_cast<unsigned>(k - '0'));
        shown.push_back(keypad.display());
    }
    return shown;
}

}  // namespace

TEST(MoistureKeypad, DigitsAndDeleteAsTheFieldShowsThem)
{
    struct Case {
        std::string_view keys;
        std::vector<std::string> shown;
        unsigned value;
    } cases[] = {
        {"160", {"00.1 %", "01.6 %", "16.0 %"}, 160},
        {"160D", {"00.1 %", "01.6 %", "16.0 %", "01.6 %"}, 16},
        {"D", {"00.0 %"}, 0},
        {"1605", {"00.1 %", "01.6 %", "16.0 %", "16.0 %"}, 160},  // a fourth digit is not taken
        {"999", {"00.9 %", "09.9 %", "99.9 %"}, 999},
        {"00125", {"00.0 %", "00.0 %", "00.1 %", "01.2 %", "12.5 %"}, 125},
    };
    for (const auto& c : cases) {
        MoistureKeypad keypad(155);
        EXPECT_EQ(type(keypad, c.keys), c.shown) << c.keys;
        EXPECT_EQ(keypad.value(), c.value) << c.keys;
    }
}

TEST(MoistureKeypad, AcceptHoldsTheValueToTheSetpointsRange)
{
    struct Case {
        std::string_view keys;
        bool acceptable;
    } cases[] = {
        {"", true},  // nothing typed: the dryer's own setpoint goes back
        {"49", false}, {"50", true}, {"155", true}, {"300", true}, {"301", false}, {"999", false}, {"D", false},
    };
    for (const auto& c : cases) {
        MoistureKeypad keypad(155);
        type(keypad, c.keys);
        EXPECT_EQ(keypad.acceptable(), c.acceptable) << c.keys;
    }
    EXPECT_EQ(outOfRangeText(), "Enter a moisture setpoint from 5.0 % to 30.0 %.");
    EXPECT_TRUE(MoistureKeypad(999).acceptable()) << "the dryer's own value is not refused";
}

TEST(MoistureKeypad, TheValueGoesOutHighByteFirstAndTheScreenShowsTheWait)
{
    link::DryerState state;
    link::writeField(state.shadow, link::FieldId::MoistureSetpoint, 155);
    EXPECT_EQ(moistureScreenView(state).field, "15.5 %");
    EXPECT_TRUE(moistureScreenView(state).note.empty());

    MoistureKeypad keypad(155);
    type(keypad, "160");
    queueMoistureSetpoint(state, keypad.value());
    const MoistureScreenView waiting = moistureScreenView(state);
    EXPECT_EQ(waiting.field, "16.0 %");
    EXPECT_EQ(waiting.note, kWaitingForDryer);

    link::RecordBuilder builder(state);
    std::array<std::uint8_t, link::kCommandFrameCapacity> frame {};
    ASSERT_TRUE(builder.build(frame.data()));
    const std::vector<std::uint8_t> record(frame.begin() + 2, frame.begin() + 7);
    EXPECT_EQ(record, (std::vector<std::uint8_t> {0x00, 0xC7, 0x02, 0x00, 0xA0}));

    // The dryer takes it: its value is shown and the wait is over.
    link::writeField(state.shadow, link::FieldId::MoistureSetpoint, 160);
    state.clearFlagIf(link::commandIndex(link::CommandId::SetMoistureSetpoint),
                      state.flagToken(link::commandIndex(link::CommandId::SetMoistureSetpoint)));
    EXPECT_EQ(moistureScreenView(state).field, "16.0 %");
    EXPECT_TRUE(moistureScreenView(state).note.empty());
}
