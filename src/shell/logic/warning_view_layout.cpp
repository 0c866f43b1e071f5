/*
 * Builds the shutdown-warning view as a scene of one picture, lines and texts, without touching a
 * window. readWarningViewInputs() decodes one shadow frame into plain values, the caller adds the
 * catalogue text, and warningViewScene() turns these, the blink phase and the client height into
 * items. The instruction lines are chosen first and then fitted to the height left under the Help
 * button. warningViewDescription() takes its words from the same scene, so text and picture cannot
 * drift apart.
 */
#include "shell/logic/warning_view_layout.h"

#include "link/field_table.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::shell {

namespace {

using link::FieldId;
using status::Font;
using status::Rect;
using status::rgb;
namespace wv = warning_view;

constexpr std::uint8_t kCoolDownRunning = 0x02;
constexpr std::uint8_t kEmergencyCooling = 0x10;

constexpr std::uint32_t kWhite = rgb(255, 255, 255);
constexpr std::uint32_t kRed = rgb(255, 0, 0);
constexpr std::uint32_t kBlue = rgb(0, 0, 255);
constexpr std::uint32_t kGrainBlue = rgb(0, 0, 100);
constexpr std::uint32_t kGreen = rgb(0, 255, 0);
constexpr std::uint32_t kStartBlue = rgb(0, 0, 200);
constexpr std::uint32_t kCautionRed = rgb(175, 0, 0);

constexpr unsigned kCentred = status::kCentered;

// Holds only a pointer, which is enough because the texts are string literals and outlive the
// returned vector.
struct Instruction {
    const char* text;
    std::uint32_t colour;
};

// The lines under the Help button, in the order they are read.
std::vector<Instruction> instructions(const WarningViewInputs& in)
{
    // The STOP line is there in every state, so the list is never empty; warningViewScene() relies
    // on that when it divides by the number of lines.
    std::vector<Instruction> lines {{"PRESS STOP BUTTON TO CLEAR", kGreen}};
    if (isGrainOverheat(in.node, in.warning)) {
        if (!in.emergencyCooling) {
            lines.push_back({"PRESS START FOR EMERGENCY COOLING", kStartBlue});
            lines.push_back({"WARNING: BEFORE ENTERING EMERGENCY COOLING INPSPECT", kCautionRed});
            lines.push_back({"DRYER FOR CAUSE OF TEMPERATURE HI LIMIT!", kCautionRed});
        } else {
            lines.push_back({"WARNING: CONTINUE TO MONITOR DRYER", kCautionRed});
            lines.push_back({"AND TEMPERATURES!", kCautionRed});
        }
    }
    if (in.coolDown) lines.push_back({"PRESS START TO RESTART DRYER", kStartBlue});
    return lines;
}

std::string coolDownText(int seconds)
{
    char text[32];
    // The seconds are padded to two digits: 125 gives 2:05.
    std::snprintf(text, sizeof text, "COOL DOWN: %d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string grainTemperatureText(int degrees)
{
    char text[48];
    std::snprintf(text, sizeof text, "GRAIN TEMPERATURE: %d \u00B0 F", degrees);
    return text;
}

}  // namespace

bool isGrainOverheat(int node, int warning) { return warning == 5 && node >= 2 && node <= 7; }

WarningViewInputs readWarningViewInputs(const link::ShadowSnapshot& shadow)
{
    WarningViewInputs in;
    in.node = static_cast<int>(link::readField(shadow, FieldId::ShutdownNodeId));
    in.warning = static_cast<int>(link::readField(shadow, FieldId::ShutdownWarningId));
    const auto modeFlags = static_cast<std::uint8_t>(link::readField(shadow, FieldId::DryerModeFlags));
    in.coolDown = modeFlags & kCoolDownRunning;
    in.emergencyCooling = modeFlags & kEmergencyCooling;
    in.coolDownSeconds = static_cast<int>(link::readField(shadow, FieldId::CoolDown));
    static constexpr FieldId kGrainTemps[] {FieldId::GrainTempA, FieldId::GrainTempB, FieldId::GrainTempC};
    // A selection outside 0 to 2 gives 0 degrees, and the range test comes before kGrainTemps is
    // indexed. With a valid one, a raw 65531 becomes -5 through the 16-bit cast.
    const auto select = link::readField(shadow, FieldId::GrainTempSelect);
    // Signed, as on every other screen: a small negative reading stays negative.
    in.grainTemperature =
        select >= 0 && select <= 2 ? static_cast<std::int16_t>(link::readField(shadow, kGrainTemps[select])) : 0;
    return in;
}

status::Scene warningViewScene(const WarningViewInputs& in, bool blinkOn, int clientHeight)
{
    status::Scene scene;
    scene.image(wv::kTrianglePicture, wv::kTriangle.left, wv::kTriangle.top, wv::kTriangle.right - wv::kTriangle.left,
                wv::kTriangle.bottom - wv::kTriangle.top);
    scene.line(25, 50, wv::kBandRight, 50, kRed, 2);
    scene.line(25, 100, wv::kBandRight, 100, kRed, 2);

    scene.text({0, 65, 430, 80}, in.catalogueText, kWhite, {14, 300}, kCentred);

    if (blinkOn) {
        const std::uint32_t colour = in.emergencyCooling || in.coolDown ? kBlue : kRed;
        // Emergency cooling wins when both mode bits are set: the countdown is then not drawn,
        // though the restart line still appears below.
        if (in.emergencyCooling) {
            scene.text({wv::kHeadlineLeft, 0, wv::kBandRight, 25}, "EMERGENCY COOLING", colour, {30, 900}, kCentred);
        } else if (in.coolDown) {
            scene.text({wv::kHeadlineLeft, 5, wv::kBandRight, 45},
                       coolDownText(in.coolDownSeconds), colour, {40, 900}, kCentred);
        } else {
            scene.text({wv::kHeadlineLeft, 0, wv::kBandRight, 50}, "WARNING!", colour, {50, 900}, kCentred);
        }
    }
    // Outside the blink test, so the reading stays while the headline above it, whose box ends at
    // y 25, flashes.
    if (in.emergencyCooling) {
        scene.text({wv::kHeadlineLeft, 28, wv::kBandRight, 50},
                   grainTemperatureText(in.grainTemperature), kGrainBlue, {20, 500}, kCentred);
    }

    // One line each. In a client too low for them all at the usual pitch,
    // the block first moves up towards the Help button, then closes up, its
    // font no larger than the pitch and never below the smallest readable.
    const std::vector<Instruction> lines = instructions(in);
    const int count = static_cast<int>(lines.size());
    const int bottom = clientHeight - wv::kBottomMargin;
    const int highest = wv::kHelpButton.bottom + wv::kGapUnderHelp;
    // With five lines and a height of 300, bottom is 296 and top stays 195 at pitch 20. At 275,
    // bottom is 271, top stops at 183 and the pitch is 88 / 5 = 17. At 255, 68 / 5 = 13 is raised
    // to 14, so the block ends at 253, inside the bottom margin.
    const int top = std::max(highest, std::min(wv::kFirstLineTop, bottom - count * wv::kLinePitch));
    const int pitch = std::clamp((bottom - top) / count, wv::kMinimumFontHeight, wv::kLinePitch);
    const Font font {std::min(wv::kInstructionFontHeight, pitch), 900};
    for (int i = 0; i < count; ++i) {
        const int y = top + i * pitch;
        scene.text({wv::kInstructionLeft, y, wv::kInstructionRight, y + pitch}, lines[i].text, lines[i].colour, font,
                   kCentred);
    }
    return scene;
}

std::string warningViewDescription(const WarningViewInputs& in, int clientHeight)
{
    std::string out;
    // Asks for the lit blink phase, as the headline would otherwise be missing.
    const status::Scene scene = warningViewScene(in, true, clientHeight);
    for (const status::TextItem* t : scene.texts()) {
        // An empty catalogue text is still an item of the scene; without this test it would leave
        // a blank line.
        if (t->text.empty()) continue;
        if (!out.empty()) out += '\n';
        out += t->text;
    }
    return out;
}

}  // namespace pelarin::shell
