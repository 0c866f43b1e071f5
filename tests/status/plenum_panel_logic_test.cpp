/*
 * Feeds hand-made PlenumInputs to the plenum panel's logic and inspects the result, with no window
 * involved. The inputs choose a layout, the layout decides which rules give the burner text, and
 * plenumScene() turns both into items that the tests look up by their exact text. Spaces and units
 * therefore matter: the same number may be a reading when it has a unit and a setpoint when it has
 * none. The last test starts a step earlier, from the link shadow, and ends in the text summary.
 */
#include "link/field_table.h"
#include "status/logic/plenum_panel.h"

#include <gtest/gtest.h>

using namespace pelarin::status;
using pelarin::link::FieldId;

namespace {

// Gives each plenum its own numbers, so that a text tells which plenum it belongs to: plenum 2
// reads 192 with setpoint 198. The two ranges overlap, since 194 is the temperature of plenum 4
// and the setpoint of plenum 6, so look at the unit as well.
PlenumInputs withPlenums(std::uint8_t numFanHeaters)
{
    PlenumInputs in;
    in.numFanHeaters = numFanHeaters;
    for (int n = 1; n <= 6; ++n) {
        auto& p = in.plenums[static_cast<std::size_t>(n - 1)];
        p.temperature = static_cast<std::int16_t>(190 + n);
        p.setpoint = static_cast<std::int16_t>(200 - n);
        p.burnerState = 0x03;  // fan on, firing on low fire
    }
    return in;
}

PlenumValues& plenum(PlenumInputs& in, int n) { return in.plenums[static_cast<std::size_t>(n - 1)]; }

int countTexts(const Scene& scene, const std::string& text)
{
    int n = 0;
    for (const TextItem* t : scene.texts()) n += t->text == text;
    return n;
}

}  // namespace

// Codes 0 to 4 pick a layout, while 5 and 255 pick none. Type flag 0x20 gives the single layout
// even for codes 3 and 9, while 0x02 alone leaves code 4 at six plenums.
TEST(PlenumPanel, LayoutByFanHeaterCode)
{
    const struct {
        std::uint8_t code;
        std::uint8_t typeFlags;
        PlenumLayout layout;
        int plenums;
    } cases[] {
        {0, 0, PlenumLayout::Single, 1},   {1, 0, PlenumLayout::Two, 2},      {2, 0, PlenumLayout::Three, 3},
        {3, 0, PlenumLayout::Four, 4},     {4, 0, PlenumLayout::Six, 6},      {5, 0, PlenumLayout::None, 0},
        {255, 0, PlenumLayout::None, 0},   {3, 0x20, PlenumLayout::Single, 1}, {9, 0x20, PlenumLayout::Single, 1},
        {4, 0x02, PlenumLayout::Six, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePlenumLayout(c.code, c.typeFlags), c.layout) << int(c.code);
        PlenumInputs in = withPlenums(c.code);
        in.dryerTypeFlags = c.typeFlags;
        const Scene scene = plenumScene(in);
        // Every plenum of the layout shows its measured temperature, once.
        int temperatures = 0;
        // Looks for six temperatures even when fewer are laid out, so a plenum drawn in excess
        // raises the sum. The two spellings are needed because layouts differ in the spaces around
        // the unit.
        for (int n = 1; n <= 6; ++n) {
            const auto t = plenum(in, n).temperature;
            temperatures += countTexts(scene, std::to_string(t) + "\u00B0F") + countTexts(scene, std::to_string(t) + " \u00B0F ");
        }
        EXPECT_EQ(temperatures, c.plenums) << int(c.code);
        EXPECT_EQ(scene.items.empty(), c.plenums == 0) << "no layout, nothing drawn";
    }
}

// The rules are tried in order and the first match gives the text: flag 0x01, flag 0x02, sensor
// bit 0x20, sensor bit 0x10, then the burner state. In the state, 0x02 means firing and 0x04
// raises low to high fire, so 0x05 is off, 0x02 low and 0x06 high. The first case sets bits for
// several rules at once, and rule 1 wins.
TEST(PlenumPanel, BurnerStateFirstMatchWins)
{
    struct Case {
        const char* name;
        std::uint8_t flags;
        std::uint8_t sensor;
        std::uint8_t state;
        std::uint8_t typeFlags;
        PlenumLayout layout;
        int rule;
        const char* text;
        std::uint32_t colour;
    };
    const Case cases[] {
        {"purging and firing", 0x03, 0x30, 0x06, 0, PlenumLayout::Two, 1, "Purging...", kPlenumGreen},
        {"purging, single", 0x01, 0, 0, 0, PlenumLayout::Single, 1, "  Purging...", kPlenumGreen},
        {"igniting", 0x02, 0, 0x06, 0, PlenumLayout::Three, 2, "Igniting...", kPlenumRed},
        {"shorted hides high fire", 0, 0x30, 0x06, 0, PlenumLayout::Two, 3, "SENSOR SHORTED", kPlenumOrange},
        {"open", 0, 0x10, 0x06, 0, PlenumLayout::Single, 4, "SENSOR OPEN", kPlenumOrange},
        {"off", 0, 0, 0x05, 0, PlenumLayout::Two, 5, "BURNER OFF", kPlenumGreen},
        {"on/off burner", 0, 0, 0x06, 0x22, PlenumLayout::Single, 6, "BURNER ON", kPlenumRed},
        {"on/off burner, low fire", 0, 0, 0x02, 0x22, PlenumLayout::Single, 6, "BURNER ON", kPlenumRed},
        {"on/off burner not firing", 0, 0, 0x04, 0x22, PlenumLayout::Single, 5, "BURNER OFF", kPlenumGreen},
        {"on/off only in the single layout", 0, 0, 0x06, 0x22, PlenumLayout::Two, 7, "HIGH FIRE", kPlenumRed},
        {"high fire", 0, 0, 0x06, 0, PlenumLayout::Three, 7, "HIGH FIRE", kPlenumRed},
        {"low fire", 0, 0, 0x02, 0, PlenumLayout::Four, 8, "LOW FIRE", kPlenumBlue},
        {"grid ignores the sensor bits", 0, 0x30, 0x02, 0, PlenumLayout::Six, 8, "LOW FIRE", kPlenumBlue},
    };
    for (const Case& c : cases) {
        PlenumInputs in = withPlenums(0);
        in.dryerTypeFlags = c.typeFlags;
        // Replaces plenum 1 entirely. The reading of 200 lies inside the range the grid layouts
        // accept, so the grid case does not turn into a sensor fault.
        plenum(in, 1) = {200, 200, c.flags, c.sensor, c.state};
        const BurnerStateText s = burnerStateText(in, 1, c.layout);
        EXPECT_EQ(s.rule, c.rule) << c.name;
        EXPECT_EQ(s.text, c.text) << c.name;
        EXPECT_EQ(s.colour, c.colour) << c.name;
        EXPECT_EQ(s.above, c.layout == PlenumLayout::Single && c.rule <= 2 ? "Burner is" : "") << c.name;
    }
}

TEST(PlenumPanel, GridsJudgeTheSensorByItsTemperature)
{
    // The limits themselves still count as good readings: 260 and -35 show the burner state, while
    // 261 is shorted and -36 is open.
    const struct {
        std::int16_t temperature;
        const char* state;
    } cases[] {{261, "Plenum 3 Sensor Shorted"}, {260, "HIGH FIRE"}, {-36, "Plenum 3 Sensor Open"}, {-35, "HIGH FIRE"}};
    for (const auto& c : cases) {
        PlenumInputs in = withPlenums(3);
        plenum(in, 3).temperature = c.temperature;
        // State 0x06 makes HIGH FIRE belong to plenum 3 alone; the other plenums keep 0x03 and
        // show LOW FIRE.
        plenum(in, 3).burnerState = 0x06;
        const Scene scene = plenumScene(in);
        const TextItem* state = scene.findText(c.state);
        ASSERT_NE(state, nullptr) << c.temperature;
        EXPECT_EQ(state->colour, std::string(c.state).find("Sensor") != std::string::npos ? kPlenumOrange : kPlenumRed);
        EXPECT_NE(scene.findText(std::to_string(c.temperature) + "\u00B0F"), nullptr) << "the reading stays shown";
    }
    PlenumInputs three = withPlenums(2);
    plenum(three, 3).temperature = 300;
    EXPECT_EQ(burnerStateText(three, 3, PlenumLayout::Three).text, "LOW FIRE") << "by the sensor bits, not the reading";
}

TEST(PlenumPanel, TextsAndColoursOfEachLayout)
{
    PlenumInputs in = withPlenums(0);
    plenum(in, 1).setpoint = 200;
    plenum(in, 1).temperature = 212;
    Scene single = plenumScene(in);
    ASSERT_NE(single.findText("200 \u00B0F "), nullptr);
    EXPECT_EQ(single.findText("200 \u00B0F ")->colour, kPlenumOlive);
    EXPECT_EQ(single.findText("212 \u00B0F ")->font, (Font {80, 900}));
    EXPECT_EQ(single.findText("SETPOINT")->colour, kPlenumOlive);

    // (200 - 32) * 5 / 9 is 93.3 and is shown as 93; 212 gives exactly 100.
    in.metric = true;
    single = plenumScene(in);
    EXPECT_NE(single.findText("93 \u00B0C "), nullptr);
    EXPECT_NE(single.findText("100 \u00B0C "), nullptr);

    PlenumInputs two = withPlenums(1);
    const Scene twoScene = plenumScene(two);
    EXPECT_NE(twoScene.findText("PLENUM 2 (UPPER)"), nullptr);
    EXPECT_EQ(twoScene.findText("SP:  199 \u00B0F ")->font, (Font {30, 900}));
    EXPECT_EQ(twoScene.findText("PLENUM 1 (LOWER)")->colour, kPlenumBlue);
    EXPECT_LT(twoScene.findText("PLENUM 2 (UPPER)")->box.top, twoScene.findText("PLENUM 1 (LOWER)")->box.top);

    const Scene threeScene = plenumScene(withPlenums(2));
    EXPECT_LT(threeScene.findText("PLENUM 1 (LOWER)")->box.left, threeScene.findText("PLENUM 3 (UPPER)")->box.left);
    EXPECT_EQ(threeScene.findText("SP:  197 \u00B0F ")->font, (Font {25, 900}));

    const Scene four = plenumScene(withPlenums(3));
    EXPECT_EQ(four.findText("PLENUM 2")->box.top, 2) << "plenum 2 over plenum 1";
    EXPECT_GT(four.findText("PLENUM 1")->box.top, 70);
    EXPECT_GE(four.findText("PLENUM 4")->box.left, 200);
    EXPECT_EQ(countTexts(four, "SETPOINT"), 4);
    // 196 is 200 - 4, the setpoint of plenum 4. The temperatures carry a unit in this layout, so
    // the bare number finds the setpoint.
    EXPECT_EQ(four.findText("196")->colour, kPlenumOlive) << "setpoint without a unit";

    const Scene six = plenumScene(withPlenums(4));
    EXPECT_GE(six.findText("PLENUM 6")->box.left, 266);
    EXPECT_EQ(six.findText("PLENUM 6")->box.top, 1);
    EXPECT_EQ(six.findText("194")->colour, kPlenumYellow);
    EXPECT_EQ(countTexts(six, "SP"), 6);
}

TEST(PlenumPanel, DualPlenumBatchShowsBothSetpoints)
{
    PlenumInputs in = withPlenums(0);
    in.dryingMode = 1;
    in.dryingCriteriaFlags = 0x02;
    plenum(in, 1).setpoint = 180;
    in.plenumSetpointC = 220;
    Scene s = plenumScene(in);
    // A leading space tells the texts apart: without it comes the large setpoint in use, with it
    // the pair of both setpoints, aligned left and right.
    EXPECT_EQ(s.findText("180 \u00B0F ")->colour, kPlenumRed) << "lower active: large setpoint red";
    EXPECT_EQ(s.findText(" 180 \u00B0F ")->align & kLeft, static_cast<unsigned>(kLeft));
    EXPECT_EQ(s.findText(" 220 \u00B0F ")->colour, kPlenumBlue);
    EXPECT_EQ(s.findText(" 220 \u00B0F ")->align & kRight, static_cast<unsigned>(kRight));

    plenum(in, 1).burnerFlags = 0x10;
    s = plenumScene(in);
    EXPECT_EQ(s.findText("220 \u00B0F ")->colour, kPlenumBlue) << "upper active: the second setpoint, blue";

    // Clearing the criteria flag is enough to leave the two-setpoint display, though dryingMode is
    // still 1 and burner flag 0x10 is still set.
    in.dryingCriteriaFlags = 0;
    s = plenumScene(in);
    EXPECT_EQ(s.findText("180 \u00B0F ")->colour, kPlenumOlive);
    EXPECT_EQ(s.findText(" 220 \u00B0F "), nullptr);
}

TEST(PlenumPanel, FitsTheLayoutIntoTheClientArea)
{
    const Scene scene = plenumScene(withPlenums(3));
    EXPECT_EQ(fitPlenumScene(scene, 400, 150), scene);
    // The factors are 396 / 400 = 0.99 across and 149 / 150 = 0.993 down; the smaller one, 0.99,
    // sets the font size.
    const Scene fitted = fitPlenumScene(scene, 396, 149);
    for (const Item& item : fitted.items) {
        if (const auto* l = std::get_if<LineItem>(&item)) {
            EXPECT_LE(std::max(l->x1, l->x2), 396);
            EXPECT_LE(std::max(l->y1, l->y2), 149);
        } else if (const auto* t = std::get_if<TextItem>(&item)) {
            EXPECT_LE(t->box.right, 396);
            EXPECT_LE(t->box.bottom, 149);
        }
    }
    EXPECT_EQ(fitted.findText("PLENUM 4")->box.left, 202) << "204 scaled by 396/400";
    EXPECT_EQ(fitted.findText("194\u00B0F")->font.height, 40) << "fonts by the smaller factor, rounded";
}

TEST(PlenumPanel, ReadsTheShadowAndSaysWhatItShows)
{
    pelarin::link::DryerState state;
    auto& s = state.shadow;
    pelarin::link::writeField(s, FieldId::NumFanHeaters, 1);
    // Plenum 2 lands at index 1 of in.plenums. The negative temperature checks that the sign
    // survives the way through the shadow.
    pelarin::link::writeField(s, pelarin::link::plenumField(FieldId::PlenumTemp1, 2), -12);
    pelarin::link::writeField(s, pelarin::link::plenumField(FieldId::PlenumSetpoint1, 2), 190);
    pelarin::link::writeField(s, pelarin::link::plenumField(FieldId::BurnerState1, 2), 0x06);
    pelarin::link::writeField(s, FieldId::PlenumTemp1, 201);
    const PlenumInputs in = readPlenumInputs(state);
    EXPECT_EQ(in.plenums[1].temperature, -12);
    // Code 1 means two plenums, so the summary has two parts. Plenum 1 got a temperature and
    // nothing else, hence BURNER OFF and setpoint 0.
    EXPECT_EQ(plenumSummary(in), "Plenum 1: BURNER OFF, setpoint 0\u00B0F, temperature 201\u00B0F; "
                                 "Plenum 2: HIGH FIRE, setpoint 190\u00B0F, temperature -12\u00B0F");
    EXPECT_EQ(plenumSummary(withPlenums(6)), "No plenums");
}
