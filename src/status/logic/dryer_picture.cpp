/*
 * Turns the dryer's state into the scene of its picture. readPictureInputs copies the needed
 * fields out of a snapshot into a plain PictureInputs, and dryerPictureScene picks one of four
 * variants from it and lets a PictureBuilder add the machine, the mode icon and the texts, in that
 * order. The text functions work from their arguments alone. Temperatures stay in Fahrenheit and
 * moistures in tenths of a percent until they are formatted, and animation phases arrive
 * separately from the dryer's fields.
 */
#include "status/logic/dryer_picture.h"

#include "link/field_table.h"
#include "status/logic/shadow_values.h"
#include "status/logic/temperature.h"
#include "status/logic/text_format.h"

#include <algorithm>

namespace pelarin::status {

using link::FieldId;
using link::plenumField;
using pictures::FanSize;
using pictures::FanState;

namespace {

// Multiplies bushel rates and totals for the metric display: 1000 bushels give 25.4 tons, which
// the integer casts cut to 25.
constexpr double kTonsPerBushel = 0.025400050800101603;

constexpr std::uint8_t kSinglePanelOrBin = 0x20;  // DryerTypeFlags: bin dryer (bit 7 clear), two RPM decimals
constexpr std::uint8_t kTowerFamily = 0x80;       // DryerTypeFlags
constexpr std::uint8_t kRiceDryer = 0x04;         // DryerTypeFlags
constexpr std::uint8_t kAutomatic = 0x80;         // UnloadMode
constexpr std::uint8_t kOnOffOperation = 0x40;    // UnloadMode
constexpr std::uint8_t kAutoCentering = 0x80;     // CenterAdjustMode
constexpr std::uint8_t kUnloadManual = 0x02;      // MoistureControlType
constexpr std::uint8_t kMeteringDisabled = 0x20;  // MeteringOptions
constexpr std::uint8_t kSamplerEnabled = 0x80;    // SamplerSettings
constexpr std::uint8_t kDualPlenum = 0x02;        // DryingCriteriaFlags
constexpr std::uint8_t kTimeCriterion = 0x10;     // DryingCriteriaFlags
constexpr std::uint8_t kTempCriterion = 0x20;
constexpr std::uint8_t kMoistCriterion = 0x40;
constexpr std::uint8_t kAutomaticIcon = 0x80;     // DryerModeFlags
constexpr std::uint8_t kSecondEmblem = 0x02;      // PanelSwitches2
constexpr std::uint8_t kFanRunning = 0x01;        // BurnerSensor: fan shown running
constexpr std::uint8_t kBurnerLit = 0x02;         // BurnerSensor: burner shown lit
constexpr std::uint8_t kHighFire = 0x04;          // BurnerState

// Indexed by the fan/heater code, which is not itself a count: code 0 stands for one fan and code
// 4 for six. No entry may exceed the six burner values that readPictureInputs fills, because
// fans() reads one of them per fan.
constexpr std::array<int, 5> kFansPerCode {1, 2, 3, 4, 6};

// The low three bits number the control scheme and the top bit is separate, so 0x84 is scheme 4
// with automatic on. The result can be anything from 0 to 7, which is why the switches on it have
// a default.
int scheme(const PictureInputs& in) { return in.unloadMode & 0x07; }
bool automatic(const PictureInputs& in) { return (in.unloadMode & kAutomatic) != 0; }
bool batch(const PictureInputs& in) { return in.dryingMode == 1; }
// The bit means disabled, so a clear bit is what lets roll speed, bushel rate and total show
// numbers.
bool metering(const PictureInputs& in) { return !(in.meteringOptions & kMeteringDisabled); }

// Reduces any phase count to a frame number from 0 up to kFrames - 1. tower() and bin() add it to
// a base picture number, so the frames of one picture must be numbered consecutively.
int frameOf(std::uint32_t phase) { return static_cast<int>(phase % pictures::kFrames); }

const char* unit(bool metric) { return metric ? "\u00B0C" : "\u00B0F"; }
// Converts only for display. The unit printed beside the value must be chosen with the same flag,
// or number and unit disagree.
int shown(std::int16_t fahrenheit, bool metric) { return metric ? FahrenheitToCelsius(fahrenheit) : fahrenheit; }

// Selector 0 takes A, 1 takes B, and every other value takes C, so an unexpected selector still
// gives a reading.
std::int16_t selectedGrainTemp(const PictureInputs& in)
{
    switch (in.grainTempSelect) {
    case 0: return in.grainTempA;
    case 1: return in.grainTempB;
    default: return in.grainTempC;
    }
}

// Right and bottom lie just outside the area: box(2, 28, 44, 42) is 42 pixels wide and 14 high.
Rect box(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

// Where a variant puts its pieces, in the picture's pixels.
struct TowerLayout {
    int picture;
    int baseX;
    int baseY;
    // Used as it stands by the two- and three-module towers; for the one-module tower fans() picks
    // the size from the number of fans.
    FanSize fanSize;
    int fanCentreX;
    int bodyTop;     // the band the fans are spread over
    int bodyBottom;
    int emblemX;     // the 40 × 40 emblem cell
    int emblemY;
    int loadAugerX;
    int loadAugerY;
    int unloadAugerX;
    int unloadAugerY;
    int meterX;      // the left metering roll; the right one follows it
    int meterY;
};

// The values are matched to the fields by position, so a field added in the middle of TowerLayout
// needs its value at the same place in all three layouts.
constexpr TowerLayout kOneModule {pictures::kTowerOneModule, 0, 25, FanSize::Large, 90, 89, 287,
                                  136, 25, 75, 25, 75, 311, 70, 291};
constexpr TowerLayout kTwoModules {pictures::kTowerTwoModules, 0, 0, FanSize::Medium, 61, 36, 376,
                                   82, 0, 46, 0, 88, 391, 42, 378};
constexpr TowerLayout kThreeModules {pictures::kTowerThreeModules, 0, 0, FanSize::Small, 43, 36, 376,
                                     48, 0, 22, 4, 54, 391, 14, 378};

// A number without a known picture gives a default size, so callers need no check of their own.
pictures::PictureSize sizeOf(int id) { return pictures::pictureSize(id).value_or(pictures::PictureSize {}); }

// Collects the picture piece by piece. It keeps references to the inputs and the animation, so
// both must live until take() has been called. A caller adds tower() or bin() first, then the icon
// and the matching texts.
class PictureBuilder {
public:
    PictureBuilder(const PictureInputs& in, const PictureAnimation& a) : in_(in), a_(a) {}

    // Moves the scene out, so this must be the last call on the builder.
    Scene take() { return std::move(scene_); }

    void tower(const TowerLayout& layout, PictureVariant variant);
    void bin();
    void oneModuleTexts();
    void twoModuleTexts();
    void threeModuleTexts();
    void binTexts();
    void automaticIcon();

private:
    void image(int id, int x, int y)
    {
        const auto size = sizeOf(id);
        scene_.image(id, x, y, size.width, size.height);
    }
    void fans(const TowerLayout& layout, PictureVariant variant);
    void column(int left, int top, int pitch, Font font, const std::vector<ColouredText>& items);
    void largeValue(Font valueFont, Font unitFont, Font percentFont, bool dualSetpoints, int top);
    void batchAverages();

    const PictureInputs& in_;
    const PictureAnimation& a_;
    Scene scene_;
};

// One fan per fan/heater, fan/heater 1 lowest, spread evenly over the body.
void PictureBuilder::fans(const TowerLayout& layout, PictureVariant variant)
{
    const int count = fanCount(in_.numFanHeaters);
    // Besides drawing nothing, this keeps `rows` from becoming zero, which the slot calculation
    // divides by.
    if (count == 0) return;
    FanSize size = layout.fanSize;
    int columns = 1;
    if (variant == PictureVariant::OneModule) {
        // Large fans for one or two, medium for three, small in two columns beyond.
        size = count <= 2 ? FanSize::Large : count == 3 ? FanSize::Medium : FanSize::Small;
        columns = count <= 3 ? 1 : 2;
    }
    const auto fanPixels = sizeOf(pictures::fan(size, FanState::Off, 0));
    // Rounds up so that a partly filled row still counts: four fans in two columns give (4 + 1) /
    // 2 = 2 rows. In the one-module body, 287 - 89 = 198 pixels, each row then gets a slot of 99.
    const int rows = (count + columns - 1) / columns;
    const int slot = (layout.bodyBottom - layout.bodyTop) / rows;
    for (int n = 1; n <= count; ++n) {
        const int row = (n - 1) / columns;
        const int col = (n - 1) % columns;
        // In two columns the odd-numbered fans stand on the left and the even ones on the right:
        // around centre 90 they are at 67 and 113.
        const int centreX = columns == 1 ? layout.fanCentreX : layout.fanCentreX + (col == 0 ? -23 : 23);
        const int x = centreX - fanPixels.width / 2;
        // Rows count upwards from the bottom of the body, and the last term centres the fan in its
        // slot. With four fans on the two-module tower the slot is (376 - 36) / 4 = 85, so fan 1's
        // slot starts at y = 291 and fan 4's at 36.
        const int y = layout.bodyBottom - (row + 1) * slot + (slot - fanPixels.height) / 2;
        const auto i = static_cast<std::size_t>(n - 1);
        // The lit or running state selects the set of pictures, while this fan's own phase selects
        // the frame within it.
        image(pictures::fan(size, fanState(in_.burnerSensor[i], in_.burnerState[i]), frameOf(a_.fan[i])), x, y);
    }
}

void PictureBuilder::tower(const TowerLayout& layout, PictureVariant variant)
{
    image(layout.picture, layout.baseX, layout.baseY);
    const int emblem = (in_.panelSwitches2 & kSecondEmblem) ? pictures::kEmblemB : pictures::kEmblemA;
    const auto emblemSize = sizeOf(emblem);
    // The two emblems need not be the same size, so each is centred in its cell: one 30 pixels
    // wide would start 5 pixels in.
    image(emblem, layout.emblemX + (40 - emblemSize.width) / 2, layout.emblemY + (40 - emblemSize.height) / 2);
    fans(layout, variant);
    image(pictures::kAuger + frameOf(a_.loadAuger), layout.loadAugerX, layout.loadAugerY);
    image(pictures::kAuger + frameOf(a_.unloadAuger), layout.unloadAugerX, layout.unloadAugerY);
    image(pictures::kMeterRoll + frameOf(a_.meterA), layout.meterX, layout.meterY);
    // The second roll keeps a fixed distance of 19 pixels but has its own phase, so the two can
    // turn independently.
    image(pictures::kMeterRoll + frameOf(a_.meterB), layout.meterX + 19, layout.meterY);
}

// Coordinates are fixed because there is a single bin layout. Only the first fan/heater is used:
// its phase drives both flame and heater, and its sensor decides whether the flame appears. The
// spout follows the load auger and the conveyor the unload auger.
void PictureBuilder::bin()
{
    image(pictures::kBinDryer, 0, 0);
    image(pictures::kBinSpout + frameOf(a_.loadAuger), 53, 0);
    image(pictures::kBinHeatBlock, 53, 226);
    if (in_.burnerSensor[0] & kBurnerLit) image(pictures::kBinFlame + frameOf(a_.fan[0]), 55, 190);
    image(pictures::kBinHeater + frameOf(a_.fan[0]), 40, 242);
    image(pictures::kBinCone + frameOf(a_.discharge), 45, 300);
    image(pictures::kBinConveyor + frameOf(a_.unloadAuger), 40, 334);
    // Each lamp has its own byte and its own bit: 0x08 in the first, 0x04 in the second. A set bit
    // shows green.
    image((in_.lampByte168 & 0x08) ? pictures::kBinLampGreen : pictures::kBinLampRed, 122, 8);
    image((in_.lampByte169 & 0x04) ? pictures::kBinLampGreen : pictures::kBinLampRed, 136, 8);
}

void PictureBuilder::automaticIcon()
{
    if (in_.dryerModeFlags & kAutomaticIcon) image(pictures::kAutoMode, 0, 0);
}

// A column of items, one every `pitch` pixels; empty items take no line.
void PictureBuilder::column(int left, int top, int pitch, Font font, const std::vector<ColouredText>& items)
{
    int y = top;
    for (const ColouredText& item : items) {
        if (item.text.empty()) continue;
        scene_.text(box(left, y, kPictureWidth - 2, y + pitch), item.text, item.colour, font, kLeft | kTop);
        y += pitch;
    }
}

// The large value at the bottom left with its unit and the setpoint line(s)
// below the unit.
void PictureBuilder::largeValue(Font valueFont, Font unitFont, Font percentFont, bool dualSetpoints, int top)
{
    const bool metric = in_.metric;
    const Font setpointFont {16, 500};
    const Rect valueBox = box(0, top, 140, kPictureHeight - 4);
    const Rect unitBox = box(142, top + 6, 182, top + 36);
    const Rect setpointBox = box(142, kPictureHeight - 21, kPictureWidth - 2, kPictureHeight - 5);
    // The same test as for the smaller texts decides whether the large number is grain temperature
    // or moisture, so the setpoint below always belongs to the value above it.
    if (temperatureMode(in_, choosePictureVariant(in_.numModules, in_.dryerTypeFlags))) {
        scene_.text(valueBox, format("%d", shown(in_.grainTempA, metric)), kPicGreen, valueFont, kRight | kVCenter);
        scene_.text(unitBox, unit(metric), kPicGreen, unitFont, kLeft | kTop);
        if (dualSetpoints && (in_.dryingCriteriaFlags & kDualPlenum)) {
            // In batch drying the lower line has its own setpoint; otherwise the ordinary grain
            // temperature setpoint takes that place.
            const std::int16_t lower = batch(in_) ? in_.lowerSetpoint : in_.grainTempSetpoint;
            // The upper setpoint goes 15 pixels above the normal line, which leaves the lower one
            // where a single setpoint would stand.
            const Rect upperBox {setpointBox.left, setpointBox.top - 15, setpointBox.right, setpointBox.bottom - 15};
            scene_.text(upperBox, format("U-SP %d%s", shown(in_.upperSetpoint, metric), unit(metric)), kPicOlive,
                        setpointFont);
            scene_.text(setpointBox, format("L-SP %d%s", shown(lower, metric), unit(metric)), kPicOlive, setpointFont);
        } else {
            scene_.text(setpointBox, format("SP %d%s", shown(in_.grainTempSetpoint, metric), unit(metric)), kPicOlive,
                        setpointFont);
        }
        return;
    }
    // Moisture is held in tenths, so 155 shows as 15.5; the percent sign is a separate text
    // because it has its own font.
    scene_.text(valueBox, format("%d.%1d", in_.moistureOut / 10, in_.moistureOut % 10), kPicGreen, valueFont,
                kRight | kVCenter);
    scene_.text(unitBox, "%", kPicGreen, percentFont, kLeft | kTop);
    scene_.text(setpointBox, format("SP %d.%1d%%", in_.moistureSetpoint / 10, in_.moistureSetpoint % 10), kPicOlive,
                setpointFont);
}

// "Ave In:" and "Ave Out:" on label plates at the top left, batch drying only.
void PictureBuilder::batchAverages()
{
    if (!batch(in_)) return;
    const Font font {13, 700};
    const std::pair<const char*, std::uint16_t> rows[] {{"Ave In:", in_.averageIn}, {"Ave Out:", in_.averageOut}};
    int y = 28;
    for (const auto& [label, value] : rows) {
        // Each label takes 14 pixels with its value in the next 14, and 2 more separate the pairs:
        // the first plate spans y = 28 to 42, the second 58 to 72.
        scene_.fill(box(1, y, 44, y + 14), kPicPlate);
        scene_.text(box(2, y, 44, y + 14), label, kPicDarkBlue, font, kLeft | kVCenter);
        scene_.text(box(2, y + 14, 44, y + 28), format("%d.%d%%", value / 10, value % 10), kPicBrightGreen, font,
                    kLeft | kVCenter);
        y += 30;
    }
}

void PictureBuilder::oneModuleTexts()
{
    const Font small {12, 500};
    const Font label {16, 500};
    const int left = 182;
    scene_.text(box(left, 40, kPictureWidth - 2, 56), moistureText(in_.moistureIn), kPicMoistureGreen, label);
    const std::string grain = (in_.dryerTypeFlags & kRiceDryer)
                                  ? "RICE"
                                  : format("%d%s", shown(in_.grainTempA, in_.metric), unit(in_.metric));
    scene_.text(box(left, 200, kPictureWidth - 2, 216), grain, kPicYellow, label);
    // Under scheme 5 the large value is the grain temperature, so the outgoing moisture would not
    // appear at all without this line. When the condition fails, the empty text makes column()
    // close the gap.
    const bool showsOut = scheme(in_) == 1 || scheme(in_) == 5 || (in_.dryingCriteriaFlags & kTimeCriterion);
    column(left, 280, 10, small,
           {{schemeText(in_), kPicGreen},
            controlModeText(in_),
            {speedStepText(in_), kPicRed},
            {rpmOrBatchText(in_), kPicWhite},
            {bushelRateText(in_, true), kPicWhite},
            {bushelTotalText(in_, true), kPicWhite},
            {dischargeTempText(in_, true), kPicYellow},
            {showsOut ? moistureText(in_.moistureOut) : "", kPicGreen},
            {samplerText(in_), kPicBlue}});
    batchAverages();
    largeValue({75, 900}, {30, 900}, {30, 900}, true, 340);
}

void PictureBuilder::twoModuleTexts()
{
    const Font font {16, 500};
    const int left = 155;
    scene_.text(box(left, 12, kPictureWidth - 2, 28), moistureText(in_.moistureIn), kPicMoistureGreen, font);
    // Unlike the one-module and bin pictures, this one follows the grain temperature selector.
    // shownGrainTemp makes the same distinction and must be changed together with it.
    scene_.text(box(left, 136, kPictureWidth - 2, 152), FormatTemperature(selectedGrainTemp(in_), true, true, in_.metric),
                kPicYellow, font);
    std::string setpoint;
    // The variant is named outright, since this method is called for this tower alone and the rule
    // differs between variants.
    if (temperatureMode(in_, PictureVariant::TwoModules))
        setpoint = format("SP: %d %s", shown(in_.grainTempSetpoint, in_.metric), unit(in_.metric));
    else
        setpoint = format("SP: %d.%1d%%", in_.moistureSetpoint / 10, in_.moistureSetpoint % 10);
    // Nine lines of 12 pixels from y = 272 end at 380, just above the large moisture value at 384.
    // A tenth line would run into it.
    column(left, 272, 12, font,
           {{schemeText(in_), kPicGreen},
            controlModeText(in_),
            {speedStepText(in_), kPicRed},
            {rpmOrBatchText(in_), kPicWhite},
            {bushelRateText(in_, true), kPicWhite},
            {bushelTotalText(in_, true, TonsFrom::WholeBushels), kPicWhite},
            // This tower shows the discharge temperature in degrees F only.
            {dischargeTempText(in_, false), kPicOlive},
            {setpoint, kPicOlive},
            {samplerText(in_), kPicBlue}});
    scene_.text(box(left, 384, kPictureWidth - 2, 416), moistureText(in_.moistureOut), kPicGreen, {30, 700},
                kLeft | kVCenter);
}

void PictureBuilder::threeModuleTexts()
{
    const Font font {16, 500};
    const int left = 145;
    scene_.text(box(left, 4, kPictureWidth - 2, 34), moistureText(in_.moistureIn), kPicMoistureGreen, {30, 800},
                kLeft | kVCenter);
    scene_.text(box(left, 200, kPictureWidth - 2, 216), FormatTemperature(selectedGrainTemp(in_), true, true, in_.metric),
                kPicCyan, font);
    const Font setpointFont {16, 800};
    // Moisture control needs one setpoint line. Under temperature control the drying mode decides:
    // modes 0 and 1 show one setpoint, mode 3 shows an upper and a lower one, and other modes show
    // none.
    if (!temperatureMode(in_, PictureVariant::ThreeModules)) {
        scene_.text(box(left, 218, kPictureWidth - 2, 234),
                    format("SP: %d.%1d%%", in_.moistureSetpoint / 10, in_.moistureSetpoint % 10), kPicYellow, setpointFont);
    } else if (in_.dryingMode == 0 || in_.dryingMode == 1) {
        scene_.text(box(left, 218, kPictureWidth - 2, 234),
                    "SP: " + FormatTemperature(in_.grainTempSetpoint, true, true, in_.metric), kPicYellow, setpointFont);
    } else if (in_.dryingMode == 3) {
        scene_.text(box(left, 218, kPictureWidth - 2, 234),
                    "U-SP: " + FormatTemperature(in_.upperSetpoint, true, true, in_.metric), kPicYellow, setpointFont);
        scene_.text(box(left, 234, kPictureWidth - 2, 250),
                    "L-SP: " + FormatTemperature(in_.lowerSetpoint, true, true, in_.metric), kPicYellow, setpointFont);
    }
    // Starts below the second setpoint line, which ends at y = 250. Eight lines of 15 pixels reach
    // 380, leaving the large moisture value at 384 free.
    column(left, 260, 15, font,
           {{schemeText(in_), kPicGreen},
            controlModeText(in_),
            {speedStepText(in_), kPicRed},
            {bushelRateText(in_, true), kPicWhite},
            {rpmOrBatchText(in_), kPicWhite},
            {bushelTotalText(in_, true), kPicWhite},
            {dischargeTempText(in_, true), kPicYellow},
            {samplerText(in_), kPicBlue}});
    scene_.text(box(left, 384, kPictureWidth - 2, 416), moistureText(in_.moistureOut), kPicGreen, {30, 800},
                kLeft | kVCenter);
}

void PictureBuilder::binTexts()
{
    const Font small {12, 500};
    const int left = 182;
    scene_.text(box(left, 40, kPictureWidth - 2, 56), moistureText(in_.moistureIn), kPicMoistureGreen, {16, 500});
    // The bin dryer's grain temperature is always in degrees F.
    scene_.text(box(left, 200, kPictureWidth - 2, 216), format("%d\u00B0F", in_.grainTempA), kPicYellow, {16, 500});
    // Schemes 1 and 5 can put the grain temperature in the large value, so the outgoing moisture
    // gets a small line here. The drying criteria play no part for the bin.
    const bool showsOut = scheme(in_) == 1 || scheme(in_) == 5;
    column(left, 290, 10, small,
           {controlModeText(in_),
            {speedStepText(in_), kPicRed},
            {rpmText(in_), kPicWhite},
            {bushelRateText(in_, false), kPicWhite},
            {bushelTotalText(in_, false), kPicWhite},
            {dischargeTempText(in_, true), kPicYellow},
            {showsOut ? moistureText(in_.moistureOut) : "", kPicGreen},
            {samplerText(in_), kPicBlue}});
    // The bin asks for a single setpoint line, whatever the dual plenum flag says.
    largeValue({60, 800}, {30, 900}, {25, 900}, false, 360);
}

}  // namespace

// Reads all dryer fields from one snapshot; only the unit setting is taken from the state
// separately.
PictureInputs readPictureInputs(const link::DryerState& state)
{
    return readPictureInputs(state.snapshot(), metricUnits(state));
}

// Works on a given snapshot with the units passed in, so the result depends on nothing else.
PictureInputs readPictureInputs(const link::ShadowSnapshot& s, bool metric)
{
    PictureInputs in;
    in.numModules = byteOf(s, FieldId::NumModules);
    in.dryerTypeFlags = byteOf(s, FieldId::DryerTypeFlags);
    in.numFanHeaters = byteOf(s, FieldId::NumFanHeaters);
    // Field numbering starts at 1 and the arrays at 0. All six entries are filled whatever the fan
    // count, since the largest fan code draws six.
    for (int n = 1; n <= 6; ++n) {
        in.burnerState[static_cast<std::size_t>(n - 1)] = byteOf(s, plenumField(FieldId::BurnerState1, n));
        in.burnerSensor[static_cast<std::size_t>(n - 1)] = byteOf(s, plenumField(FieldId::BurnerSensor1, n));
    }
    in.panelSwitches2 = byteOf(s, FieldId::PanelSwitches2);
    in.dryerModeFlags = byteOf(s, FieldId::DryerModeFlags);
    in.moistureIn = wordOf(s, FieldId::MoistureIn);
    in.moistureOut = wordOf(s, FieldId::MoistureOut);
    in.moistureSetpoint = wordOf(s, FieldId::MoistureSetpoint);
    in.moistureOutTemp = temperatureOf(s, FieldId::MoistureOutTemp);
    in.averageIn = wordOf(s, FieldId::MoistureTrend247);
    in.averageOut = wordOf(s, FieldId::MoistureTrend249);
    in.grainTempA = temperatureOf(s, FieldId::GrainTempA);
    in.grainTempB = temperatureOf(s, FieldId::GrainTempB);
    in.grainTempC = temperatureOf(s, FieldId::GrainTempC);
    in.grainTempSelect = byteOf(s, FieldId::GrainTempSelect);
    in.grainTempSetpoint = temperatureOf(s, FieldId::GrainTempSetpoint);
    in.upperSetpoint = temperatureOf(s, FieldId::UpperSetpoint);
    in.lowerSetpoint = temperatureOf(s, FieldId::LowerSetpoint);
    in.meterRollRpm = wordOf(s, FieldId::MeterRollRpm);
    in.bushelsPerHour = wordOf(s, FieldId::BushelsPerHour);
    in.totalBushels = static_cast<std::uint32_t>(link::readField(s, FieldId::TotalBushels));
    in.batchCount = wordOf(s, FieldId::BatchCount);
    in.meterRollSpeedPercent = byteOf(s, FieldId::MeterRollSpeedPercent);
    in.unloadSpeedStep = byteOf(s, FieldId::UnloadSpeedStep);
    in.meterRollSpeedTenths = byteOf(s, FieldId::MeterRollSpeedTenths);
    in.meterSpeedMode = byteOf(s, FieldId::MeterSpeedMode);
    in.unloadAutoManual = byteOf(s, FieldId::UnloadAutoManual);
    in.unloadMode = byteOf(s, FieldId::UnloadMode);
    in.dryingMode = byteOf(s, FieldId::DryingMode);
    in.dryingCriteriaFlags = byteOf(s, FieldId::DryingCriteriaFlags);
    in.centerAdjustMode = byteOf(s, FieldId::CenterAdjustMode);
    in.moistureControlType = byteOf(s, FieldId::MoistureControlType);
    in.meteringOptions = byteOf(s, FieldId::MeteringOptions);
    in.samplerState = byteOf(s, FieldId::SamplerState);
    in.samplerSettings = byteOf(s, FieldId::SamplerSettings);
    // The lamp bits have one field entry covering two neighbouring bytes, so the second is reached
    // by offset.
    const std::size_t lamps = link::fieldInfo(FieldId::DryerPicBytes168).offset;
    in.lampByte168 = s.byte(lamps);
    in.lampByte169 = s.byte(lamps + 1);
    in.metric = metric;
    return in;
}

// Gives the reading that the picture shows: the selected one on the two- and three-module towers,
// and always grainTempA on the other two.
std::int16_t shownGrainTemp(const PictureInputs& in)
{
    const PictureVariant variant = choosePictureVariant(in.numModules, in.dryerTypeFlags);
    const bool selected = variant == PictureVariant::TwoModules || variant == PictureVariant::ThreeModules;
    return selected ? selectedGrainTemp(in) : in.grainTempA;
}

// The module number counts the extra modules, so 1 means two and 2 means three. Any other value
// leaves the choice to the type flags: 0x20 gives the bin, but 0xA0 gives the one-module tower
// because the tower bit overrides it.
PictureVariant choosePictureVariant(std::uint8_t numModules, std::uint8_t dryerTypeFlags)
{
    if (numModules == 1) return PictureVariant::TwoModules;
    if (numModules == 2) return PictureVariant::ThreeModules;
    if ((dryerTypeFlags & kSinglePanelOrBin) && !(dryerTypeFlags & kTowerFamily)) return PictureVariant::Bin;
    return PictureVariant::OneModule;
}

int fanCount(std::uint8_t numFanHeaters)
{
    // A code the dryer should not send draws no fans rather than guessing.
    return numFanHeaters < kFansPerCode.size() ? kFansPerCode[numFanHeaters] : 0;
}

// A lit burner is tested before a running fan because both bits may be set: sensor 0x03 with the
// high fire bit gives HighFire, not Running.
FanState fanState(std::uint8_t burnerSensor, std::uint8_t burnerState)
{
    if (burnerSensor & kBurnerLit) return (burnerState & kHighFire) ? FanState::HighFire : FanState::LowFire;
    if (burnerSensor & kFanRunning) return FanState::Running;
    return FanState::Off;
}

// Splits tenths without floating point: 155 becomes "15.5%" and 7 becomes "0.7%".
std::string moistureText(std::uint16_t tenths) { return format("%d.%1d%%", tenths / 10, tenths % 10); }

// The drying mode outranks the scheme: mode 1 is batch, and any other nonzero mode shows no type.
// Only in mode 0 does the scheme number pick the text.
std::string schemeText(const PictureInputs& in)
{
    if (in.dryingMode == 1) return "BATCH";
    if (in.dryingMode != 0) return "TYPE:NONE";
    switch (scheme(in)) {
    case 1: return "TEMP";
    case 2: return "3 SPEED";
    case 3: return "VARIABLE";
    case 4: return "5 SPEED";
    case 5: return "TEMP-5SP";
    default: return "MC: NONE";
    }
}

// Batch drying names the criterion that ends the batch display choice, while the other modes show
// automatic or manual. Red is kept for manual, so the colour carries the same message as the word.
ColouredText controlModeText(const PictureInputs& in)
{
    const ColouredText manual {"MANUAL", kPicRed};
    auto green = [](const char* text) { return ColouredText {text, kPicGreen}; };
    if (batch(in)) {
        const std::uint8_t c = in.dryingCriteriaFlags;
        // The pair has to be tested before either bit alone, or a batch with both criteria would
        // read just TEMP.
        if ((c & kTempCriterion) && (c & kTimeCriterion)) return green("TIME:TEMP");
        if (c & kTempCriterion) return green("TEMP");
        if (c & kTimeCriterion) return green("TIME");
        if (c & kMoistCriterion) return green("MOIST");
        return green("NONE");
    }
    switch (scheme(in)) {
    case 1:
        if (!automatic(in)) return manual;
        return green((in.unloadMode & kOnOffOperation) ? "ON/OFF" : "AUTO 2SP");
    case 4:
    case 5:
        if (!automatic(in)) return manual;
        return green(scheme(in) == 4 && (in.centerAdjustMode & kAutoCentering) ? "AUTO CENTER" : "AUTO");
    // Scheme 2 ignores the automatic bit and goes by this value instead; 5 to 7 are the automatic
    // settings, and speedStepText reads 5 as high and 6 as low.
    case 2: return in.unloadAutoManual >= 5 && in.unloadAutoManual <= 7 ? green("AUTO") : manual;
    default:
        // Mode 1 has already returned as batch, so this branch serves the remaining odd modes,
        // such as 3.
        if (in.dryingMode & 0x01) return (in.moistureControlType & kUnloadManual) ? manual : green("AUTO");
        return in.unloadAutoManual == 3 ? green("AUTO") : manual;
    }
}

// Which field holds the speed step depends on the scheme, but the percentage comes from the same
// field throughout. Under scheme 4 with automatic on, step 3 and 45 percent give "M-HI 45"; with
// automatic off the step is ignored and the text is "MED 45".
std::string speedStepText(const PictureInputs& in)
{
    const int percent = in.meterRollSpeedPercent;
    switch (scheme(in)) {
    case 2:
        switch (in.unloadAutoManual) {
        case 5: return format("HI %d", percent);
        case 6: return format("LO %d", percent);
        default: return format("MED %d", percent);
        }
    case 4:
    case 5:
        if (!automatic(in)) return format("MED %d", percent);
        switch (in.unloadSpeedStep & 0x07) {
        case 4: return format("HI %d", percent);
        case 3: return format("M-HI %d", percent);
        case 1: return format("M-LO %d", percent);
        case 0: return format("LO %d", percent);
        default: return format("MED %d", percent);
        }
    default:
        if (in.meterSpeedMode == 2) return format("HI %d", percent);
        // One digit after the point, whatever the dryer sends there.
        if (in.meterSpeedMode >= 1) return format("MED %d.%d", percent, in.meterRollSpeedTenths % 10);
        // Reached only when the speed mode is 0: with on/off operation the low step means the roll
        // stands still, so no percentage is shown.
        return (in.unloadMode & kOnOffOperation) ? "OFF" : format("LOW %d", percent);
    }
}

// The scale of the raw speed depends on the dryer type: 1205 reads "RPM 12.05" with the type flag
// set and "RPM 120.5" without it. The zero padding matters, as 12.05 would otherwise print as
// 12.5.
std::string rpmText(const PictureInputs& in)
{
    if (!metering(in)) return "DISABLED";
    if (in.dryerTypeFlags & kSinglePanelOrBin) return format("RPM %d.%02d", in.meterRollRpm / 100, in.meterRollRpm % 100);
    return format("RPM %d.%01d", in.meterRollRpm / 10, in.meterRollRpm % 10);
}

std::string rpmOrBatchText(const PictureInputs& in)
{
    if (batch(in)) return format("BAT %d", in.batchCount);
    return rpmText(in);
}

// The cast drops the fraction, so 1000 bushels an hour show as "MTH 25". Callers that pass false
// for `metricAllowed` get bushels even when metric units are on.
std::string bushelRateText(const PictureInputs& in, bool metricAllowed)
{
    if (!metering(in)) return "DISABLED";
    if (metricAllowed && in.metric) return format("MTH %d", static_cast<int>(in.bushelsPerHour * kTonsPerBushel));
    return format("BPH %d", in.bushelsPerHour);
}

std::string bushelTotalText(const PictureInputs& in, bool metricAllowed, TonsFrom from)
{
    if (!metering(in)) return "DISABLED";
    // The raw total counts in 1/3600 of a bushel, so 3600000 stands for 1000 bushels.
    const std::uint32_t bushels = in.totalBushels / 3600;
    if (!(metricAllowed && in.metric)) return format("TB %u", bushels);
    // The two ways round at different points and can differ by a ton. A raw total of 143640 is
    // 39.9 bushels: from whole bushels, 39 gives 0.99 and shows 0, while converting first gives
    // 3648 / 3600 and shows 1.
    const auto tons = from == TonsFrom::WholeBushels
                          ? static_cast<std::uint32_t>(bushels * kTonsPerBushel)
                          : static_cast<std::uint32_t>(in.totalBushels * kTonsPerBushel) / 3600;
    return format("MT %u", tons);
}

// The raw value is in tenths of a degree and loses its fraction before any conversion: 1256
// becomes 125 °F.
std::string dischargeTempText(const PictureInputs& in, bool metricAllowed)
{
    const auto whole = static_cast<std::int16_t>(in.moistureOutTemp / 10);
    if (metricAllowed && in.metric) return format("%d \u00B0C", FahrenheitToCelsius(whole));
    return format("%d \u00B0F", whole);
}

// A disabled sampler gives an empty text, which column() skips without leaving a gap. Cleaning
// takes precedence when both state bits are set.
std::string samplerText(const PictureInputs& in)
{
    if (!(in.samplerSettings & kSamplerEnabled)) return {};
    if (in.samplerState & 0x01) return "CLEANING";
    if (in.samplerState & 0x02) return "SAMPLING";
    return "STOPPED";
}

// Decides whether grain temperature or moisture is the controlled value, and with it which
// setpoint appears. The rule differs by variant, so the caller must pass the one being drawn.
bool temperatureMode(const PictureInputs& in, PictureVariant variant)
{
    const bool batchByTemperature = batch(in) && (in.dryingCriteriaFlags & (kTimeCriterion | kTempCriterion));
    // Six bits are compared here, not the three of scheme(), so bits 3 to 5 must be clear to
    // match. An unload mode of 0x09 is scheme 1 for the two-module tower, yet fails the test for
    // the one-module tower.
    const int low6 = in.unloadMode & 0x3F;
    switch (variant) {
    case PictureVariant::OneModule: return low6 == 1 || scheme(in) == 5 || batchByTemperature;
    case PictureVariant::TwoModules: return scheme(in) == 1 || scheme(in) == 5 || batchByTemperature;
    case PictureVariant::ThreeModules: return low6 == 1 || batchByTemperature;
    case PictureVariant::Bin: return low6 == 1 || low6 == 5;
    }
    return false;
}

// The inputs and animation need only last for this call, as the finished scene is moved out of the
// builder and returned by value.
Scene dryerPictureScene(const PictureInputs& in, const PictureAnimation& animation)
{
    PictureBuilder b(in, animation);
    const PictureVariant variant = choosePictureVariant(in.numModules, in.dryerTypeFlags);
    switch (variant) {
    case PictureVariant::OneModule: b.tower(kOneModule, variant); break;
    case PictureVariant::TwoModules: b.tower(kTwoModules, variant); break;
    case PictureVariant::ThreeModules: b.tower(kThreeModules, variant); break;
    case PictureVariant::Bin: b.bin(); break;
    }
    b.automaticIcon();
    switch (variant) {
    case PictureVariant::OneModule: b.oneModuleTexts(); break;
    case PictureVariant::TwoModules: b.twoModuleTexts(); break;
    case PictureVariant::ThreeModules: b.threeModuleTexts(); break;
    case PictureVariant::Bin: b.binTexts(); break;
    }
    return b.take();
}

// True only for a one-module batch dryer with manual unloading set. It says nothing about whether
// the notice was already shown; the window's latch takes care of that.
bool batchNoticeCondition(const PictureInputs& in)
{
    return choosePictureVariant(in.numModules, in.dryerTypeFlags) == PictureVariant::OneModule &&
           (in.moistureControlType & kUnloadManual) && in.dryingMode == 1;
}

}  // namespace pelarin::status
