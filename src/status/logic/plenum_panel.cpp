/*
 * Turns the dryer's burner and plenum values into a list of drawing items, and into a sentence for
 * accessibility tools. readPlenumInputs() collects the values, choosePlenumLayout() picks the
 * arrangement, and plenumScene() lets a LayoutPainter place texts and lines on the fixed 400 × 150
 * area. fitPlenumScene() then shrinks the result where the window is smaller. The drawing and the
 * summary both take their burner wording from burnerStateText(), so a change there shows in both.
 * Temperatures stay in Fahrenheit until they are formatted.
 */
#include "status/logic/plenum_panel.h"

#include "link/field_table.h"
#include "status/logic/shadow_values.h"
#include "status/logic/temperature.h"
#include "status/logic/text_format.h"

#include <algorithm>

namespace pelarin::status {

using link::FieldId;
using link::plenumField;

namespace {

constexpr std::uint8_t kSinglePanel = 0x20;     // DryerTypeFlags
// Contains the kSinglePanel bit, so it has to be compared for equality: a plain non-zero test
// would also accept 0x20 alone, which selects the single layout but not on/off wording.
constexpr std::uint8_t kOnOffBurner = 0x22;     // DryerTypeFlags, both bits
constexpr std::uint8_t kPurging = 0x01;         // BurnerFlags
constexpr std::uint8_t kIgniting = 0x02;        // BurnerFlags
constexpr std::uint8_t kUpperActive = 0x10;     // BurnerFlags1
constexpr std::uint8_t kSensorOpen = 0x10;      // BurnerSensor
constexpr std::uint8_t kSensorShorted = 0x20;   // BurnerSensor
constexpr std::uint8_t kFiring = 0x02;          // BurnerState
constexpr std::uint8_t kHighFire = 0x04;        // BurnerState
constexpr std::uint8_t kDualPlenum = 0x02;      // DryingCriteriaFlags
// Both limits are exclusive and apply to the Fahrenheit reading before any conversion, so the unit
// setting does not move them: 260 and -35 still count as good readings, 261 and -36 do not.
constexpr int kShortedAbove = 260;              // degrees F, four and six plenums
constexpr int kOpenBelow = -35;

constexpr int kDivider = 2;
constexpr int kSubColumnLine = 1;

// The value in the shown units and the unit with its degree sign.
int shown(std::int16_t fahrenheit, bool metric) { return metric ? FahrenheitToCelsius(fahrenheit) : fahrenheit; }
const char* unit(bool metric) { return metric ? "\u00B0C" : "\u00B0F"; }

// "%d %cF " and its relatives: number, blank, degree sign and unit, then `tail`.
std::string spaced(const char* head, std::int16_t fahrenheit, bool metric, const char* tail = " ")
{
    // For 180 in Fahrenheit with the head "SP:  " this gives "SP:  180 °F "; the tail is a single
    // blank unless the caller passes another.
    return format("%s%d %s%s", head, shown(fahrenheit, metric), unit(metric), tail);
}

std::string withUnit(std::int16_t fahrenheit, bool metric) { return FormatTemperature(fahrenheit, true, true, metric); }
std::string bare(std::int16_t fahrenheit, bool metric) { return FormatTemperature(fahrenheit, false, false, metric); }

Rect box(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

// Collects one layout's items in a Scene. It is used once: construct it, call the one method that
// matches the layout, then take(). The inputs are held by reference and must outlive the painter.
class LayoutPainter {
public:
    LayoutPainter(const PlenumInputs& in, PlenumLayout layout) : in_(in), layout_(layout) {}

    // Moves the scene out, so this has to be the last call on the painter.
    Scene take() { return std::move(scene_); }

    void single();
    void two();
    void three();
    void four();
    void six();

private:
    // Plenums are numbered from 1 while the array starts at 0. The number is not checked here; the
    // layout methods pass 1 to 6.
    const PlenumValues& plenum(int n) const { return in_.plenums[static_cast<std::size_t>(n - 1)]; }
    void state(int n, Rect where, Font font);
    void divider(int x1, int y1, int x2, int y2) { scene_.line(x1, y1, x2, y2, kPlenumGrey, kDivider); }
    void gridCell(int n, int cx, int cy, int width, bool six);

    const PlenumInputs& in_;
    PlenumLayout layout_;
    Scene scene_;
};

void LayoutPainter::state(int n, Rect where, Font font)
{
    // Draws the text line alone. That is enough for the two- and three-plenum layouts, because
    // `above` is filled for the single layout and stays empty for the others.
    const BurnerStateText s = burnerStateText(in_, n, layout_);
    scene_.text(where, s.text, s.colour, font, kCentered);
}

void LayoutPainter::single()
{
    const PlenumValues& p = plenum(1);
    const bool metric = in_.metric;
    scene_.text(box(0, 0, 150, 18), "SETPOINT", kPlenumOlive, {18, 900}, kCentered);
    if (in_.dryingMode == 1 && (in_.dryingCriteriaFlags & kDualPlenum)) {
        // Dual-plenum batch: the active setpoint large, both small below it;
        // the large one sits a little higher so the two lines stay apart.
        const bool upper = (p.burnerFlags & kUpperActive) != 0;
        // The active setpoint follows the burner flag: plenumSetpointC in blue when the upper
        // plenum is active, plenum 1's own setpoint in red otherwise. The box is centred at y 34,
        // against 45 for the lone setpoint in the other branch.
        scene_.text(box(0, 14, 150, 54), spaced("", upper ? in_.plenumSetpointC : p.setpoint, metric),
                    upper ? kPlenumBlue : kPlenumRed, {40, 900}, kCentered);
        // The two small setpoints share one box, aligned to opposite sides, and keep the same
        // colours as the large one, so the operator can tell which of them is active.
        scene_.text(box(0, 50, 150, 70), spaced(" ", p.setpoint, metric), kPlenumRed, {16, 400}, kLeft | kVCenter);
        scene_.text(box(0, 50, 150, 70), spaced(" ", in_.plenumSetpointC, metric), kPlenumBlue, {16, 400},
                    kRight | kVCenter);
    } else {
        scene_.text(box(0, 15, 150, 75), spaced("", p.setpoint, metric), kPlenumOlive, {40, 900}, kCentered);
    }
    divider(0, 70, 150, 70);
    divider(150, 0, 150, kPlenumLayoutHeight);

    const BurnerStateText s = burnerStateText(in_, 1, layout_);
    const Font stateFont {18, 700};
    // Three placements in the 150 pixel left column: two-line texts fill y 90 to 130, a sensor
    // fault takes the lower of those two lines, and a lone state sits between them at 100 to 120.
    if (!s.above.empty()) {
        scene_.text(box(0, 90, 150, 110), s.above, s.colour, stateFont, kCentered);
        scene_.text(box(0, 110, 150, 130), s.text, s.colour, stateFont, kCentered);
    } else if (s.isFault()) {
        scene_.text(box(0, 110, 150, 130), s.text, s.colour, stateFont, kCentered);
    } else {
        scene_.text(box(0, 100, 150, 120), s.text, s.colour, stateFont, kCentered);
    }
    scene_.text(box(150, 0, 400, 120), spaced("", p.temperature, metric), kPlenumRed, {80, 900}, kCentered);
}

void LayoutPainter::two()
{
    static constexpr const char* kTitles[] {"PLENUM 1 (LOWER)", "PLENUM 2 (UPPER)"};
    divider(0, 70, kPlenumLayoutWidth, 70);
    // Plenum 2 is the upper one, so it gets the top half at y 0 and plenum 1 the bottom half at y
    // 70. Counting down also puts the items into the scene from top to bottom.
    for (int n = 2; n >= 1; --n) {
        const int y = n == 2 ? 0 : 70;
        const PlenumValues& p = plenum(n);
        divider(150, y + 4, 150, y + 66);
        scene_.text(box(0, y + 1, 150, y + 17), kTitles[n - 1], kPlenumBlue, {14, 900}, kCentered);
        scene_.text(box(0, y + 16, 150, y + 48), spaced("SP:  ", p.setpoint, in_.metric), kPlenumOlive, {30, 900},
                    kCentered);
        state(n, box(0, y + 48, 150, y + 68), {16, 700});
        scene_.text(box(150, y, 400, y + 70), withUnit(p.temperature, in_.metric), kPlenumRed, {80, 900}, kCentered);
    }
}

void LayoutPainter::three()
{
    static constexpr const char* kTitles[] {"PLENUM 1 (LOWER)", "PLENUM 2 (MIDDLE)", "PLENUM 3 (UPPER)"};
    divider(133, 0, 133, kPlenumLayoutHeight);
    divider(266, 0, 266, kPlenumLayoutHeight);
    for (int n = 1; n <= 3; ++n) {
        const int x = 133 * (n - 1);
        // 400 does not divide by three: the columns start at 0, 133 and 266, and the last runs on
        // to 400, which makes it 134 wide.
        const int right = n == 3 ? kPlenumLayoutWidth : x + 133;
        const PlenumValues& p = plenum(n);
        scene_.text(box(x + 2, 2, right - 2, 20), kTitles[n - 1], kPlenumBlue, {12, 100}, kCentered);
        scene_.text(box(x + 2, 20, right - 2, 60), spaced("SP:  ", p.setpoint, in_.metric), kPlenumOlive, {25, 900},
                    kCentered);
        // This box overlaps the setpoint's between y 50 and 60, but the centred texts stay apart:
        // 25 high around 40 ends near 53, and 14 high around 60 begins there. Changing either font
        // or box needs this checked again.
        state(n, box(x + 2, 50, right - 2, 70), {14, 700});
        scene_.text(box(x + 2, 70, right - 2, 140), withUnit(p.temperature, in_.metric), kPlenumRed, {40, 900},
                    kCentered);
    }
}

// One cell of the four- and six-plenum grids.
void LayoutPainter::gridCell(int n, int cx, int cy, int width, bool six)
{
    const PlenumValues& p = plenum(n);
    const BurnerStateText s = burnerStateText(in_, n, layout_);
    const std::string title = format("PLENUM %d", n);
    // At 133 pixels a cell is too narrow for title and state side by side, so the six-plenum form
    // stacks them and uses smaller fonts. The 200 pixel cells of the four-plenum form put both on
    // one line.
    if (six) {
        scene_.text(box(cx + 2, cy + 1, cx + width - 2, cy + 15), title, kPlenumBlue, {12, 100}, kCentered);
        scene_.text(box(cx + 2, cy + 15, cx + width - 2, cy + 29), s.text, s.colour, {12, 500}, kCentered);
        scene_.text(box(cx + 2, cy + 31, cx + 44, cy + 48), "SP", kPlenumYellow, {16, 500}, kRight | kVCenter);
        scene_.text(box(cx + 2, cy + 48, cx + 44, cy + 66), bare(p.setpoint, in_.metric), kPlenumYellow, {16, 500},
                    kRight | kVCenter);
        scene_.line(cx + 47, cy + 33, cx + 47, cy + 65, kPlenumGrey, kSubColumnLine);
        scene_.text(box(cx + 49, cy + 30, cx + width - 4, cy + 68), withUnit(p.temperature, in_.metric), kPlenumRed,
                    {30, 900}, kRight | kVCenter);
        return;
    }
    const Font titleFont {16, 600};
    scene_.text(box(cx + 4, cy + 2, cx + 90, cy + 21), title, kPlenumBlue, titleFont, kLeft | kVCenter);
    scene_.text(box(cx + 90, cy + 2, cx + width - 4, cy + 21), s.text, s.colour, titleFont, kRight | kVCenter);
    scene_.text(box(cx + 2, cy + 22, cx + 68, cy + 36), "SETPOINT", kPlenumOlive, {12, 100}, kCentered);
    scene_.text(box(cx + 2, cy + 36, cx + 68, cy + 66), bare(p.setpoint, in_.metric), kPlenumOlive, {25, 300},
                kCentered);
    // Separates the setpoint, which ends at cx + 68, from the temperature, which starts at cx +
    // 72. Moving it means moving both boxes.
    scene_.line(cx + 70, cy + 24, cx + 70, cy + 65, kPlenumGrey, kSubColumnLine);
    scene_.text(box(cx + 72, cy + 21, cx + width - 6, cy + 68), withUnit(p.temperature, in_.metric), kPlenumRed,
                {40, 900}, kRight | kVCenter);
}

void LayoutPainter::four()
{
    // The two dividers cross at (200, 70), the corner where the four cells meet. Plenum 3, for
    // example, is odd and above 2, so its cell starts at x 200, y 70.
    divider(0, 70, kPlenumLayoutWidth, 70);
    divider(200, 0, 200, kPlenumLayoutHeight);
    // Left column plenums 2 over 1, right column 4 over 3.
    for (int n = 1; n <= 4; ++n) gridCell(n, n <= 2 ? 0 : 200, n % 2 == 0 ? 0 : 70, 200, false);
}

void LayoutPainter::six()
{
    divider(0, 70, kPlenumLayoutWidth, 70);
    divider(133, 0, 133, kPlenumLayoutHeight);
    divider(266, 0, 266, kPlenumLayoutHeight);
    // Columns hold plenums 2/1, 4/3 and 6/5, top over bottom.
    for (int n = 1; n <= 6; ++n) {
        // Integer division pairs the plenums: 1 and 2 give column 0, 3 and 4 column 1, 5 and 6
        // column 2. Plenum 5 therefore lands at x 266, y 70, and its column is 134 wide to reach
        // the right edge at 400.
        const int column = (n - 1) / 2;
        gridCell(n, 133 * column, n % 2 == 0 ? 0 : 70, column == 2 ? 134 : 133, true);
    }
}

}  // namespace

PlenumInputs readPlenumInputs(const link::DryerState& state)
{
    // Takes the snapshot once and passes it on; calling snapshot() again for single values could
    // mix two frames in one picture.
    return readPlenumInputs(state.snapshot(), metricUnits(state));
}

PlenumInputs readPlenumInputs(const link::ShadowSnapshot& s, bool metric)
{
    PlenumInputs in;
    in.numFanHeaters = byteOf(s, FieldId::NumFanHeaters);
    in.dryerTypeFlags = byteOf(s, FieldId::DryerTypeFlags);
    in.dryingMode = byteOf(s, FieldId::DryingMode);
    in.dryingCriteriaFlags = byteOf(s, FieldId::DryingCriteriaFlags);
    in.plenumSetpointC = temperatureOf(s, FieldId::PlenumSetpointC);
    // Reads all six plenums whatever the dryer has. Those beyond the chosen layout are carried
    // along but neither drawn nor put into the summary.
    for (int n = 1; n <= 6; ++n) {
        PlenumValues& p = in.plenums[static_cast<std::size_t>(n - 1)];
        p.temperature = temperatureOf(s, plenumField(FieldId::PlenumTemp1, n));
        p.setpoint = temperatureOf(s, plenumField(FieldId::PlenumSetpoint1, n));
        p.burnerFlags = byteOf(s, plenumField(FieldId::BurnerFlags1, n));
        p.burnerSensor = byteOf(s, plenumField(FieldId::BurnerSensor1, n));
        p.burnerState = byteOf(s, plenumField(FieldId::BurnerState1, n));
    }
    in.metric = metric;
    return in;
}

PlenumLayout choosePlenumLayout(std::uint8_t numFanHeaters, std::uint8_t dryerTypeFlags)
{
    // Tested before the count, so the flag wins even over a count code that has no layout.
    if (dryerTypeFlags & kSinglePanel) return PlenumLayout::Single;
    // The code is one less than the number of plenums up to 3, which means four; code 4 jumps to
    // six, as there is no layout for five. Codes from 5 up give the empty panel.
    switch (numFanHeaters) {
    case 0: return PlenumLayout::Single;
    case 1: return PlenumLayout::Two;
    case 2: return PlenumLayout::Three;
    case 3: return PlenumLayout::Four;
    case 4: return PlenumLayout::Six;
    default: return PlenumLayout::None;
    }
}

int plenumCount(PlenumLayout layout)
{
    // There is no default case, so a compiler can warn when a new layout is added without a count.
    // plenumSummary() loops up to this number.
    switch (layout) {
    case PlenumLayout::None: return 0;
    case PlenumLayout::Single: return 1;
    case PlenumLayout::Two: return 2;
    case PlenumLayout::Three: return 3;
    case PlenumLayout::Four: return 4;
    case PlenumLayout::Six: return 6;
    }
    return 0;
}

BurnerStateText burnerStateText(const PlenumInputs& in, int plenum, PlenumLayout layout)
{
    // The clamp keeps the array index within 0 to 5 for any plenum number.
    const PlenumValues& p = in.plenums[static_cast<std::size_t>(std::clamp(plenum, 1, 6) - 1)];
    const bool single = layout == PlenumLayout::Single;
    const bool grid = layout == PlenumLayout::Four || layout == PlenumLayout::Six;
    // The rules are tried in order and the first match wins: purging hides igniting, both hide a
    // sensor fault, and a fault hides the firing state. Reordering them changes what the operator
    // sees when several bits are set.
    if (p.burnerFlags & kPurging) return {1, single ? "Burner is" : "", single ? "  Purging..." : "Purging...", kPlenumGreen};
    if (p.burnerFlags & kIgniting)
        return {2, single ? "Burner is" : "", single ? "  Igniting..." : "Igniting...", kPlenumRed};
    // The grids judge the sensor by the temperature it reports, the others by the node's bits.
    const bool shorted = grid ? p.temperature > kShortedAbove : (p.burnerSensor & kSensorShorted) != 0;
    const bool open = grid ? p.temperature < kOpenBelow : (p.burnerSensor & kSensorOpen) != 0;
    // With both sensor bits set, the shorted text wins because it is tested first. In the grids
    // the two cannot meet, since one reading is not above 260 and below -35 at once.
    if (shorted) return {3, "", grid ? format("Plenum %d Sensor Shorted", plenum) : "SENSOR SHORTED", kPlenumOrange};
    if (open) return {4, "", grid ? format("Plenum %d Sensor Open", plenum) : "SENSOR OPEN", kPlenumOrange};
    // High fire counts only together with the firing bit: burnerState 0x04 reads BURNER OFF, 0x02
    // LOW FIRE and 0x06 HIGH FIRE.
    if (!(p.burnerState & kFiring)) return {5, "", "BURNER OFF", kPlenumGreen};
    // Has to come before the high fire test, or an on/off burner with that bit set would read HIGH
    // FIRE.
    if (single && (in.dryerTypeFlags & kOnOffBurner) == kOnOffBurner) return {6, "", "BURNER ON", kPlenumRed};
    if (p.burnerState & kHighFire) return {7, "", "HIGH FIRE", kPlenumRed};
    return {8, "", "LOW FIRE", kPlenumBlue};
}

Scene plenumScene(const PlenumInputs& in)
{
    const PlenumLayout layout = choosePlenumLayout(in.numFanHeaters, in.dryerTypeFlags);
    // The painter gets the same layout that selects its method below, because the burner wording
    // depends on it. For None no method runs and the scene stays empty.
    LayoutPainter painter(in, layout);
    switch (layout) {
    case PlenumLayout::None: break;
    case PlenumLayout::Single: painter.single(); break;
    case PlenumLayout::Two: painter.two(); break;
    case PlenumLayout::Three: painter.three(); break;
    case PlenumLayout::Four: painter.four(); break;
    case PlenumLayout::Six: painter.six(); break;
    }
    return painter.take();
}

Scene fitPlenumScene(const Scene& scene, int clientWidth, int clientHeight)
{
    // A client area at least as large as the layout gets the scene unchanged; it is never
    // enlarged. Otherwise each axis shrinks on its own: 300 × 200 maps onto 300 × 150, so x is
    // scaled by 0.75 and y stays.
    if (clientWidth >= kPlenumLayoutWidth && clientHeight >= kPlenumLayoutHeight) return scene;
    return scaled(scene, kPlenumLayoutWidth, kPlenumLayoutHeight, std::min(clientWidth, kPlenumLayoutWidth),
                  std::min(clientHeight, kPlenumLayoutHeight));
}

std::string plenumSummary(const PlenumInputs& in)
{
    const PlenumLayout layout = choosePlenumLayout(in.numFanHeaters, in.dryerTypeFlags);
    std::string out;
    for (int n = 1; n <= plenumCount(layout); ++n) {
        const PlenumValues& p = in.plenums[static_cast<std::size_t>(n - 1)];
        const BurnerStateText s = burnerStateText(in, n, layout);
        if (!out.empty()) out += "; ";
        // Drops the leading blanks that the single layout's texts carry, so "  Purging..." becomes
        // "Purging...". For a text without any other character the search returns npos, and the
        // min() turns that into the text's length, where substr() gives an empty string instead of
        // throwing.
        const std::string state = s.text.substr(std::min(s.text.size(), s.text.find_first_not_of(' ')));
        out += format("Plenum %d: %s, setpoint %s, temperature %s", n, state.c_str(), withUnit(p.setpoint, in.metric).c_str(),
                      withUnit(p.temperature, in.metric).c_str());
    }
    // Nothing was appended when the layout is None, and the fixed words keep the description from
    // being empty.
    return out.empty() ? "No plenums" : out;
}

}  // namespace pelarin::status
