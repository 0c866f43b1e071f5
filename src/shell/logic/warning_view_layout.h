#pragma once
// What the warning window's shutdown-warning view draws, as plain data: the
// triangle, the two red rules and every text with its box, font and colour,
// in painting order. The window paints exactly this scene, so the rules on
// where each text goes (none shares a place with another, none covers the
// triangle or the Help button) are checked on the same rectangles the screen
// uses. Texts are fitted to their boxes' widths when painted, as on the
// status line.

#include "link/dryer_state.h"
#include "status/logic/scene.h"

#include <string>
#include <vector>

namespace pelarin::shell {

// The view's part of the StatusShadow, plus the catalogue text of the pair.
struct WarningViewInputs {
    int node = 0;
    int warning = 0;
    bool coolDown = false;
    bool emergencyCooling = false;
    int coolDownSeconds = 0;   // remaining, shown as minutes and seconds
    int grainTemperature = 0;  // degrees F, the one GrainTempSelect names; 0 for any other selection
    std::string catalogueText;
};

// Reads everything but the catalogue text, all from one frame.
WarningViewInputs readWarningViewInputs(const link::ShadowSnapshot& shadow);

// A grain overheat reported by one of the Fan/Heater nodes: the view adds
// the emergency-cooling instructions.
bool isGrainOverheat(int node, int warning);

namespace warning_view {

inline constexpr int kTrianglePicture = 10007;  // 50 × 46
inline constexpr status::Rect kTriangle {20, 1, 70, 47};
inline constexpr status::Rect kHelpButton {110, 125, 310, 175};

// Headlines and the grain temperature start right of the triangle and end
// where the red rules end.
inline constexpr int kHeadlineLeft = kTriangle.right + 4;
inline constexpr int kBandRight = 405;

// The instruction lines under the Help button: one line each, in a fixed
// pitch from a fixed top, so a line never moves when another one appears.
// They reach 5 pixels past the rules on either side, which lets the longest
// caution line keep its full size in the narrower face.
inline constexpr int kInstructionLeft = 20;
inline constexpr int kInstructionRight = 410;
inline constexpr int kFirstLineTop = 195;
inline constexpr int kLinePitch = 20;
inline constexpr int kInstructionFontHeight = 16;
// The smallest line height a text of this view may be drawn in: a 14-pixel
// line of the panel's bold face has 9-pixel capitals, 2.3 mm on the panel's
// 0.254-mm pixels, about 13 minutes of arc at 60 cm, the operator's reach.
inline constexpr int kMinimumFontHeight = 14;
inline constexpr int kGapUnderHelp = 8;
inline constexpr int kBottomMargin = 4;

// The most instruction lines a state gives: STOP, the three overheat lines
// and the restart line.
inline constexpr int kMostInstructionLines = 5;

}  // namespace warning_view

// The view for `in` in a client area `clientHeight` pixels high. The
// headline is left out while `blinkOn` is false.
status::Scene warningViewScene(const WarningViewInputs& in, bool blinkOn, int clientHeight);

// The texts of the view with the headline shown, one a line: what the view
// says, in both blink phases.
std::string warningViewDescription(const WarningViewInputs& in, int clientHeight);

}  // namespace pelarin::shell
