/*
 * Checks the warning window as data: warningViewScene turns a WarningViewInputs, a blink phase and
 * a client height into a list of pictures, lines and texts, and the tests compare their wording,
 * order, boxes, fonts and colours without painting. Most inputs come from one helper that varies
 * the grain overheat and the cooling mode; one test reads them from the dryer's shadow fields
 * instead. In the scene's text list the catalogue line comes first and the headline second, and
 * several tests index on that.
 */
#include "link/field_table.h"
#include "shell/logic/warning_view_layout.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::shell;
using status::Rect;
using status::rgb;
namespace wv = warning_view;

namespace {

// The warning window's client area: 430 × 325 less the frame and the caption bar.
constexpr int kClientWidth = 426;
constexpr int kClientHeight = 299;

// The four combinations of the two independent flags, cool down and emergency cooling.
enum class Mode { None, CoolDown, Emergency, Both };

// Node 2 with warning 5 is a grain overheat, node 1 with warning 6 is not. The catalogue text is
// the same for both, so differences in the scene come from the node, the warning and the mode. The
// 598 seconds must show as 9:58.
WarningViewInputs inputs(bool overheat, Mode mode)
{
    WarningViewInputs in;
    in.node = overheat ? 2 : 1;
    in.warning = overheat ? 5 : 6;
    in.coolDown = mode == Mode::CoolDown || mode == Mode::Both;
    in.emergencyCooling = mode == Mode::Emergency || mode == Mode::Both;
    in.coolDownSeconds = 9 * 60 + 58;
    in.grainTemperature = 104;
    in.catalogueText = "0205 - BURNER #1 GRAIN OVERHEAT";
    return in;
}

// Flattens the scene to its wording, in scene order, so that a missing, extra or misplaced line
// shows up in one comparison.
std::vector<std::string> texts(const status::Scene& scene)
{
    std::vector<std::string> out;
    for (const auto* t : scene.texts()) out.push_back(t->text);
    return out;
}

// Boxes that merely touch do not overlap: lines at 195 to 215 and 215 to 235 pass.
bool overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string str(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Fails the test when the text is absent but still returns an empty item, so the checks that
// follow report instead of dereferencing null. The result otherwise refers into the scene, which
// must outlive it.
const status::TextItem& text(const status::Scene& scene, const std::string& what)
{
    const auto* t = scene.findText(what);
    EXPECT_NE(t, nullptr) << what;
    static const status::TextItem none;
    return t ? *t : none;
}

}  // namespace

TEST(WarningViewLayout, EachStateSaysItsLinesInOrder)
{
    const std::string catalogue = "0205 - BURNER #1 GRAIN OVERHEAT";
    const std::string stop = "PRESS STOP BUTTON TO CLEAR";
    const std::string restart = "PRESS START TO RESTART DRYER";
    const std::string grain = "GRAIN TEMPERATURE: 104 \u00B0 F";
    const std::vector<std::string> beforeCooling {"PRESS START FOR EMERGENCY COOLING",
                                                  "WARNING: BEFORE ENTERING EMERGENCY COOLING INPSPECT",
                                                  "DRYER FOR CAUSE OF TEMPERATURE HI LIMIT!"};
    const std::vector<std::string> cooling {"WARNING: CONTINUE TO MONITOR DRYER", "AND TEMPERATURES!"};
    // Takes the first list by value, so the shared lists above stay unchanged from row to row.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In emergency cooling the grain temperature follows the headline, and with both flags set the
    // headline is the emergency one while the restart line of the cool down remains. An overheat
    // adds its advice between the stop and restart lines.
    struct Case {
        bool overheat;
        Mode mode;
        std::vector<std::string> texts;
    } cases[] = {
        {false, Mode::None, {catalogue, "WARNING!", stop}},
        {false, Mode::CoolDown, {catalogue, "COOL DOWN: 9:58", stop, restart}},
        {false, Mode::Emergency, {catalogue, "EMERGENCY COOLING", grain, stop}},
        {false, Mode::Both, {catalogue, "EMERGENCY COOLING", grain, stop, restart}},
        {true, Mode::None, join({catalogue, "WARNING!", stop}, beforeCooling)},
        {true, Mode::CoolDown, join(join({catalogue, "COOL DOWN: 9:58", stop}, beforeCooling), {restart})},
        {true, Mode::Emergency, join({catalogue, "EMERGENCY COOLING", grain, stop}, cooling)},
        {true, Mode::Both, join(join({catalogue, "EMERGENCY COOLING", grain, stop}, cooling), {restart})},
    };
    for (const Case& c : cases) {
        const status::Scene scene = warningViewScene(inputs(c.overheat, c.mode), true, kClientHeight);
        EXPECT_EQ(texts(scene), c.texts) << c.overheat << " " << int(c.mode);
        // The headline blinks; nothing else does.
        auto steady = c.texts;
        // Index 1 is the headline; the rest must be unchanged in the dark half of the blink.
        steady.erase(steady.begin() + 1);
        EXPECT_EQ(texts(warningViewScene(inputs(c.overheat, c.mode), false, kClientHeight)), steady);
    }
}

// Goes through all eight states with the blink on, when the headline is present too, so the
// fullest scene of each is measured.
TEST(WarningViewLayout, NoTwoTextsShareAPlaceAndNoneCoversTheTriangleOrTheHelpButton)
{
    for (bool overheat : {false, true}) {
        for (Mode mode : {Mode::None, Mode::CoolDown, Mode::Emergency, Mode::Both}) {
            const status::Scene scene = warningViewScene(inputs(overheat, mode), true, kClientHeight);
            const auto list = scene.texts();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Rect& box = list[i]->box;
                const std::string what = list[i]->text + " " + str(box);
                EXPECT_FALSE(overlap(box, wv::kTriangle)) << what;
                EXPECT_FALSE(overlap(box, wv::kHelpButton)) << what;
                EXPECT_GE(box.top, 0) << what;
                EXPECT_LE(box.bottom, kClientHeight) << what;
                // Starts after i, so each pair is compared once and no box with itself.
                for (std::size_t j = i + 1; j < list.size(); ++j)
                    EXPECT_FALSE(overlap(box, list[j]->box)) << what << " and " << list[j]->text << " " << str(list[j]->box);
            }
        }
    }
}

TEST(WarningViewLayout, InstructionLinesKeepTheirPlacesAndTheFullFont)
{
    // The worst case: five lines, each at its fixed place in the full 16-pixel font.
    const status::Scene scene = warningViewScene(inputs(true, Mode::CoolDown), true, kClientHeight);
    const int expectedTops[] {195, 215, 235, 255, 275};
    const auto list = scene.texts();
    // Catalogue line, headline and five instructions. The assertion must stop the test here, since
    // the loop reads indexes 2 to 6.
    ASSERT_EQ(list.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        const status::TextItem& t = *list[2 + i];
        EXPECT_EQ(t.box, (Rect {20, expectedTops[i], 410, expectedTops[i] + 20})) << t.text;
        EXPECT_EQ(t.font, (status::Font {16, 900})) << t.text;
        EXPECT_EQ(t.align, status::kCentered);
    }
    EXPECT_LE(list.back()->box.bottom, kClientHeight - wv::kBottomMargin);
    // The STOP line does not move when the other lines come and go.
    EXPECT_EQ(text(warningViewScene(inputs(false, Mode::None), true, kClientHeight), "PRESS STOP BUTTON TO CLEAR").box,
              (Rect {20, 195, 410, 215}));
    // Checked while compiling: a change to the pitch, the first line's top or the number of lines
    // that no longer fits stops the build.
    static_assert(wv::kFirstLineTop + wv::kMostInstructionLines * wv::kLinePitch <= kClientHeight - wv::kBottomMargin,
                  "every instruction line fits the window at its full size");
}

TEST(WarningViewLayout, ALowerClientMovesTheLinesUpThenClosesThemUpButNeverBelowTheReadableSize)
{
    // Five lines need 100 pixels at pitch 20. At height 290 they start at 186 and end at 286,
    // leaving 4 below. At 283 the top cannot go above 183, and pitch 20 would run to the very
    // edge, so pitch 19 ends them at 278. At 240 the pitch stops at 14 even though the last line
    // then ends at 253, beyond the client.
    struct Case {
        int clientHeight;
        int firstTop;
        int pitch;
    } cases[] = {
        {299, 195, 20},  // the window
        {290, 186, 20},  // moved up
        {283, 183, 19},  // as high as it goes, closed up by a pixel
        {240, 183, 14},  // the smallest readable pitch, whatever is left
    };
    for (const Case& c : cases) {
        const status::Scene scene = warningViewScene(inputs(true, Mode::CoolDown), true, c.clientHeight);
        const auto list = scene.texts();
        ASSERT_EQ(list.size(), 7u);
        for (int i = 0; i < 5; ++i) {
            const status::TextItem& t = *list[2 + i];
            EXPECT_EQ(t.box.top, c.firstTop + i * c.pitch) << c.clientHeight << " " << t.text;
            EXPECT_EQ(t.box.bottom - t.box.top, c.pitch) << c.clientHeight;
            // The font stays at 16 while the pitch allows it and then shrinks with the pitch, so
            // at 14 a line is as tall as its text.
            EXPECT_EQ(t.font.height, std::min(16, c.pitch)) << c.clientHeight;
            EXPECT_GE(t.font.height, wv::kMinimumFontHeight);
            EXPECT_GE(t.box.top, wv::kHelpButton.bottom + wv::kGapUnderHelp);
        }
    }
}

// Uses the inputs without an overheat, as the headline depends on the mode alone here; with both
// flags set it must look exactly like plain emergency cooling.
TEST(WarningViewLayout, HeadlinesStandRightOfTheTriangleInTheirColours)
{
    struct Case {
        Mode mode;
        const char* headline;
        Rect box;
        int height;
        std::uint32_t colour;
    } cases[] = {
        {Mode::None, "WARNING!", {74, 0, 405, 50}, 50, rgb(255, 0, 0)},
        {Mode::CoolDown, "COOL DOWN: 9:58", {74, 5, 405, 45}, 40, rgb(0, 0, 255)},
        {Mode::Emergency, "EMERGENCY COOLING", {74, 0, 405, 25}, 30, rgb(0, 0, 255)},
        {Mode::Both, "EMERGENCY COOLING", {74, 0, 405, 25}, 30, rgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        const status::Scene scene = warningViewScene(inputs(false, c.mode), true, kClientHeight);
        const status::TextItem& t = text(scene, c.headline);
        EXPECT_EQ(t.box, c.box) << c.headline;
        EXPECT_EQ(t.font, (status::Font {c.height, 900})) << c.headline;
        EXPECT_EQ(t.colour, c.colour) << c.headline;
        EXPECT_GT(t.box.left, wv::kTriangle.right);
    }
    const status::Scene emergency = warningViewScene(inputs(false, Mode::Emergency), true, kClientHeight);
    const status::TextItem& grain = text(emergency, "GRAIN TEMPERATURE: 104 \u00B0 F");
    // Sits between the emergency headline, which ends at 25, and the rule at 50.
    EXPECT_EQ(grain.box, (Rect {74, 28, 405, 50}));
    EXPECT_EQ(grain.font, (status::Font {20, 500}));
    EXPECT_EQ(grain.colour, rgb(0, 0, 100));

    const status::Scene overheat = warningViewScene(inputs(true, Mode::CoolDown), true, kClientHeight);
    EXPECT_EQ(text(overheat, "PRESS STOP BUTTON TO CLEAR").colour, rgb(0, 255, 0));
    EXPECT_EQ(text(overheat, "PRESS START FOR EMERGENCY COOLING").colour, rgb(0, 0, 200));
    EXPECT_EQ(text(overheat, "DRYER FOR CAUSE OF TEMPERATURE HI LIMIT!").colour, rgb(175, 0, 0));
    EXPECT_EQ(text(overheat, "PRESS START TO RESTART DRYER").colour, rgb(0, 0, 200));
    const status::TextItem& catalogue = *overheat.texts().front();
    // The catalogue line lies between the two red rules at 50 and 100.
    EXPECT_EQ(catalogue.box, (Rect {0, 65, 430, 80}));
    EXPECT_EQ(catalogue.font, (status::Font {14, 300}));
    EXPECT_EQ(catalogue.colour, rgb(255, 255, 255));
}

TEST(WarningViewLayout, TheTriangleAndTheRulesComeFirst)
{
    const status::Scene scene = warningViewScene(inputs(false, Mode::None), true, kClientHeight);
    ASSERT_GE(scene.items.size(), 3u);
    // Getting an item as the wrong kind throws, so these three lines check kind and position as
    // well as values.
    EXPECT_EQ(std::get<status::ImageItem>(scene.items[0]), (status::ImageItem {wv::kTrianglePicture, 20, 1, 50, 46}));
    EXPECT_EQ(std::get<status::LineItem>(scene.items[1]), (status::LineItem {25, 50, 405, 50, rgb(255, 0, 0), 2}));
    EXPECT_EQ(std::get<status::LineItem>(scene.items[2]), (status::LineItem {25, 100, 405, 100, rgb(255, 0, 0), 2}));
}

TEST(WarningViewLayout, OnlyAFanHeatersWarningFiveIsAGrainOverheat)
{
    // The accepted nodes run from 2 to 7; 1 and 8 are the neighbours just outside. Warning 6 on an
    // accepted node is refused, so both values count.
    EXPECT_FALSE(isGrainOverheat(1, 5));
    EXPECT_TRUE(isGrainOverheat(2, 5));
    EXPECT_TRUE(isGrainOverheat(7, 5));
    EXPECT_FALSE(isGrainOverheat(8, 5));
    EXPECT_FALSE(isGrainOverheat(14, 5));
    EXPECT_FALSE(isGrainOverheat(2, 6));
}

TEST(WarningViewLayout, InputsComeFromTheShadow)
{
    using link::FieldId;
    link::DryerState state;
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); };
    set(FieldId::ShutdownNodeId, 3);
    set(FieldId::ShutdownWarningId, 5);
    set(FieldId::DryerModeFlags, 0x12);
    set(FieldId::CoolDown, 12 * 60 + 7);
    set(FieldId::GrainTempA, 101);
    set(FieldId::GrainTempB, 0xFFF6);  // -10
    set(FieldId::GrainTempC, 103);
    // The selector picks A, B or C; a value past those gives 0. B is stored as 0xFFF6 and must be
    // read as a signed 16-bit number, 65526 - 65536 = -10.
    struct Case {
        int select;
        int temperature;
    } cases[] = {{0, 101}, {1, -10}, {2, 103}, {3, 0}};
    for (const Case& c : cases) {
        set(FieldId::GrainTempSelect, c.select);
        // Reads from a fresh snapshot each round, taken after the selector is written. Mode flags
        // 0x12 carry two bits, and together they switch on both cooling states.
        const WarningViewInputs in = readWarningViewInputs(state.snapshot());
        EXPECT_EQ(in.node, 3);
        EXPECT_EQ(in.warning, 5);
        EXPECT_TRUE(in.coolDown);
        EXPECT_TRUE(in.emergencyCooling);
        EXPECT_EQ(in.coolDownSeconds, 12 * 60 + 7);
        EXPECT_EQ(in.grainTemperature, c.temperature) << c.select;
    }
    set(FieldId::DryerModeFlags, 0x40);
    // Another bit in the same flags must set neither state.
    const WarningViewInputs running = readWarningViewInputs(state.snapshot());
    EXPECT_FALSE(running.coolDown);
    EXPECT_FALSE(running.emergencyCooling);
}

TEST(WarningViewLayout, TheDescriptionIsEveryTextWithTheHeadline)
{
    WarningViewInputs in = inputs(false, Mode::CoolDown);
    // The description takes no blink phase, so the headline is always in it. Lines are joined with
    // a newline and none follows the last.
    EXPECT_EQ(warningViewDescription(in, kClientHeight),
              "0205 - BURNER #1 GRAIN OVERHEAT\nCOOL DOWN: 9:58\nPRESS STOP BUTTON TO CLEAR\n"
              "PRESS START TO RESTART DRYER");
    in.catalogueText.clear();  // a pair without an entry: no empty line
    EXPECT_EQ(warningViewDescription(in, kClientHeight),
              "COOL DOWN: 9:58\nPRESS STOP BUTTON TO CLEAR\nPRESS START TO RESTART DRYER");
}
