/*
 * Checks the logic that turns dryer values into the picture's scene and its texts, without
 * painting anything. Most tests take the inputs from continuous(), change the few fields that
 * matter, and then either call one text function or build the scene and search it for pictures and
 * texts. The later tests cover what surrounds the scene: which areas change between two scenes,
 * when the batch notice is asked, and how the inputs are read from the shadow.
 */
#include "link/field_table.h"
#include "status/logic/dryer_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pelarin::status;
using pelarin::link::FieldId;
namespace pics = pelarin::status::pictures;

namespace {

// A tower dryer in continuous flow, the common start of the tests. The values carry different
// scales: moisture, discharge temperature and the tower's roll speed are in tenths, while grain
// temperatures are whole degrees. The three grain temperatures differ from each other, so the
// number shown tells which sensor was used.
PictureInputs continuous()
{
    PictureInputs in;
    in.dryerTypeFlags = 0x80;
    in.moistureIn = 221;
    in.moistureOut = 154;
    in.moistureSetpoint = 155;
    in.moistureOutTemp = 1000;
    in.grainTempA = 98;
    in.grainTempB = 96;
    in.grainTempC = 101;
    in.grainTempSetpoint = 110;
    in.meterRollRpm = 784;
    in.bushelsPerHour = 1000;
    // The counter holds 3600 per bushel, so this is a total of 10 bushels.
    in.totalBushels = 36000;
    in.meterRollSpeedPercent = 52;
    in.unloadMode = 0x83;
    in.unloadAutoManual = 3;
    return in;
}

// Keeps the order of the scene, which the tests rely on for the base picture and for the fan
// numbers. The pointers refer into the scene, so the scene must outlive the result.
std::vector<const ImageItem*> images(const Scene& scene)
{
    std::vector<const ImageItem*> out;
    for (const Item& item : scene.items) {
        if (const auto* i = std::get_if<ImageItem>(&item)) out.push_back(i);
    }
    return out;
}

// Fans are recognised by number alone, from kFanBase up to but not including kAuger. Only the
// numbers are returned, so a temporary scene may be passed.
std::vector<int> fanPictures(const Scene& scene)
{
    std::vector<int> out;
    for (const ImageItem* i : images(scene)) {
        if (i->picture >= pics::kFanBase && i->picture < pics::kAuger) out.push_back(i->picture);
    }
    return out;
}

bool hasPicture(const Scene& scene, int id)
{
    const auto all = images(scene);
    return std::any_of(all.begin(), all.end(), [&](const ImageItem* i) { return i->picture == id; });
}

}  // namespace

TEST(DryerPicture, VariantByModulesAndDryerType)
{
    // The type flags matter only in the rows without extra modules, where 0x20 without 0x80 makes
    // a bin dryer. With 1 or 2 modules the same 0x20 still gives a tower, and 3 falls back to the
    // one-module picture.
    const struct {
        std::uint8_t modules;
        std::uint8_t typeFlags;
        PictureVariant variant;
        int basePicture;
    } cases[] {
        {0, 0x00, PictureVariant::OneModule, pics::kTowerOneModule},
        {0, 0x20, PictureVariant::Bin, pics::kBinDryer},
        {0, 0xA0, PictureVariant::OneModule, pics::kTowerOneModule},  // bit 7 set: a tower after all
        {1, 0x20, PictureVariant::TwoModules, pics::kTowerTwoModules},
        {2, 0x20, PictureVariant::ThreeModules, pics::kTowerThreeModules},
        {3, 0x00, PictureVariant::OneModule, pics::kTowerOneModule},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePictureVariant(c.modules, c.typeFlags), c.variant) << int(c.modules) << "/" << int(c.typeFlags);
        PictureInputs in = continuous();
        in.numModules = c.modules;
        in.dryerTypeFlags = c.typeFlags;
        const Scene scene = dryerPictureScene(in, {});
        ASSERT_FALSE(images(scene).empty());
        // The body has to be the first image, so that fans and lamps painted later lie on top of
        // it.
        EXPECT_EQ(images(scene).front()->picture, c.basePicture);
        const auto size = pics::pictureSize(c.basePicture);
        EXPECT_EQ(images(scene).front()->width, size->width);
        EXPECT_EQ(images(scene).front()->height, size->height);
    }
}

TEST(DryerPicture, FansByCountSizeStateAndFrame)
{
    // The code is not the number of fans: codes 0 to 4 stand for 1, 2, 3, 4 and 6, and the codes
    // beyond, 5 and 200, show none. The size depends on both the modules and the code: six fans
    // are small on one module but medium on two. In the rows without fans the size is not checked,
    // as there is no picture to compare.
    const struct {
        std::uint8_t modules;
        std::uint8_t code;
        int fans;
        pics::FanSize size;
    } cases[] {
        {0, 0, 1, pics::FanSize::Large},  {0, 1, 2, pics::FanSize::Large},  {0, 2, 3, pics::FanSize::Medium},
        {0, 4, 6, pics::FanSize::Small},  {1, 4, 6, pics::FanSize::Medium}, {1, 0, 1, pics::FanSize::Medium},
        {2, 3, 4, pics::FanSize::Small},  {2, 5, 0, pics::FanSize::Small},  {1, 200, 0, pics::FanSize::Medium},
    };
    for (const auto& c : cases) {
        PictureInputs in = continuous();
        in.numModules = c.modules;
        in.numFanHeaters = c.code;
        const auto fans = fanPictures(dryerPictureScene(in, {}));
        EXPECT_EQ(static_cast<int>(fans.size()), c.fans) << int(c.modules) << "/" << int(c.code);
        for (int id : fans) EXPECT_EQ(id, pics::fan(c.size, pics::FanState::Off, 0));
    }

    // In the first byte, bit 0 means running and bit 1 lit; in the second, bit 2 makes a lit
    // burner high fire. The second byte alone shows nothing, as 0x00 with 0x07 is off, and a lit
    // burner counts even without the running bit, as 0x02 with 0x04 is high fire.
    EXPECT_EQ(fanState(0x00, 0x07), pics::FanState::Off);
    EXPECT_EQ(fanState(0x01, 0x07), pics::FanState::Running);
    EXPECT_EQ(fanState(0x03, 0x01), pics::FanState::LowFire) << "lit without high fire";
    EXPECT_EQ(fanState(0x02, 0x04), pics::FanState::HighFire);

    PictureInputs in = continuous();
    in.numFanHeaters = 1;
    // Two fans with different bytes and frames, so a mix-up of their indexes is seen: the first is
    // lit with bit 2 set at frame 2, the second only runs at frame 1.
    in.burnerSensor = {0x03, 0x01};
    in.burnerState = {0x07, 0x01};
    PictureAnimation a;
    a.fan = {2, 1};
    EXPECT_EQ(fanPictures(dryerPictureScene(in, a)),
              (std::vector<int> {pics::fan(pics::FanSize::Large, pics::FanState::HighFire, 2),
                                 pics::fan(pics::FanSize::Large, pics::FanState::Running, 1)}));
}

TEST(DryerPicture, FanOneIsTheLowest)
{
    PictureInputs in = continuous();
    in.numModules = 1;
    in.numFanHeaters = 4;
    const Scene scene = dryerPictureScene(in, {});
    std::vector<int> ys;
    for (const ImageItem* i : images(scene)) {
        if (i->picture >= pics::kFanBase && i->picture < pics::kAuger) ys.push_back(i->y);
    }
    ASSERT_EQ(ys.size(), 6u);
    // Y grows downwards and the fans come in number order, so read backwards the values must rise.
    // With that order settled, checking the last fan against the top and the first against the
    // bottom bounds all six.
    EXPECT_TRUE(std::is_sorted(ys.rbegin(), ys.rend()));
    EXPECT_GE(ys.back(), 36);
    EXPECT_LE(ys.front() + 57, 377) << "fan 1 sits on the bottom of the body";
}

TEST(DryerPicture, ControlModeTexts)
{
    // With drying mode 1 the criteria flags choose the text, and an unload mode of 0x81 does not
    // turn NONE into AUTO 2SP. In the other rows, bit 7 of the unload mode separates 0x84, AUTO,
    // from 0x04, MANUAL. What unloadAutoManual means depends on the scheme: 3 is MANUAL with 0x02
    // but AUTO with 0x83. AUTO CENTER needs 0x84 together with the centre flag 0x80; 0x85 with
    // that flag stays AUTO.
    const struct {
        std::uint8_t dryingMode;
        std::uint8_t criteria;
        std::uint8_t unloadMode;
        std::uint8_t centerAdjust;
        std::uint8_t autoManual;
        std::uint8_t controlType;
        const char* text;
        bool green;
    } cases[] {
        {1, 0x30, 0, 0, 0, 0, "TIME:TEMP", true}, {1, 0x20, 0, 0, 0, 0, "TEMP", true},
        {1, 0x50, 0, 0, 0, 0, "TIME", true},      {1, 0x40, 0, 0, 0, 0, "MOIST", true},
        {1, 0x00, 0x81, 0, 0, 0, "NONE", true},   {0, 0, 0xC1, 0, 0, 0, "ON/OFF", true},
        {0, 0, 0x81, 0, 0, 0, "AUTO 2SP", true},  {0, 0, 0x41, 0, 0, 0, "MANUAL", false},
        {0, 0, 0x04, 0x80, 0, 0, "MANUAL", false}, {0, 0, 0x84, 0x80, 0, 0, "AUTO CENTER", true},
        {0, 0, 0x85, 0x80, 0, 0, "AUTO", true},   {0, 0, 0x84, 0x00, 0, 0, "AUTO", true},
        {0, 0, 0x02, 0, 6, 0, "AUTO", true},      {0, 0, 0x02, 0, 3, 0, "MANUAL", false},
        {3, 0, 0x03, 0, 0, 0, "AUTO", true},      {3, 0, 0x03, 0, 3, 0x02, "MANUAL", false},
        {0, 0, 0x83, 0, 3, 0, "AUTO", true},      {0, 0, 0x83, 0, 1, 0, "MANUAL", false},
    };
    for (const auto& c : cases) {
        PictureInputs in = continuous();
        in.dryingMode = c.dryingMode;
        in.dryingCriteriaFlags = c.criteria;
        in.unloadMode = c.unloadMode;
        in.centerAdjustMode = c.centerAdjust;
        in.unloadAutoManual = c.autoManual;
        in.moistureControlType = c.controlType;
        const ColouredText t = controlModeText(in);
        EXPECT_EQ(t.text, c.text) << int(c.dryingMode) << "/" << int(c.unloadMode);
        // Red is kept for MANUAL; all the other texts in the table are green.
        EXPECT_EQ(t.colour, c.green ? kPicGreen : kPicRed) << c.text;
    }
}

TEST(DryerPicture, SpeedStepAndSchemeTexts)
{
    // The 52 is the speed percentage from continuous(). Under 0x84 and 0x85 the step names the
    // speed, from LO at 0 to HI at 4; 0x09 reads as M-LO, so its upper bit does not count. Without
    // bit 7 the step is ignored: 0x04 at step 4 is MED. Only the last digit of the tenths is
    // shown, and nothing is carried: 13 gives 52.3, while 0 leaves the decimal out.
    const struct {
        std::uint8_t unloadMode;
        std::uint8_t autoManual;
        std::uint8_t step;
        std::uint8_t speedMode;
        std::uint8_t tenths;
        const char* text;
    } cases[] {
        {0x02, 5, 0, 0, 0, "HI 52"},   {0x02, 7, 0, 0, 0, "MED 52"},   {0x02, 6, 0, 0, 0, "LO 52"},
        {0x02, 1, 0, 0, 0, "MED 52"},  {0x04, 0, 4, 0, 0, "MED 52"},   {0x84, 0, 4, 0, 0, "HI 52"},
        {0x85, 0, 3, 0, 0, "M-HI 52"}, {0x84, 0, 0x09, 0, 0, "M-LO 52"}, {0x84, 0, 0, 0, 0, "LO 52"},
        {0x84, 0, 2, 0, 0, "MED 52"},  {0x83, 0, 0, 2, 0, "HI 52"},    {0x83, 0, 0, 1, 7, "MED 52.7"},
        {0x83, 0, 0, 3, 13, "MED 52.3"}, {0x41, 0, 0, 0, 0, "OFF"},    {0x01, 0, 0, 0, 0, "LOW 52"},
    };
    for (const auto& c : cases) {
        PictureInputs in = continuous();
        in.unloadMode = c.unloadMode;
        in.unloadAutoManual = c.autoManual;
        in.unloadSpeedStep = c.step;
        in.meterSpeedMode = c.speedMode;
        in.meterRollSpeedTenths = c.tenths;
        EXPECT_EQ(speedStepText(in), c.text) << int(c.unloadMode) << " " << int(c.tenths);
    }

    // Drying modes 1 and 3 give their own names although the unload mode is 0x83. For the others
    // the low bits choose the scheme, with or without bit 7, and 0 and 6 both end in the fallback
    // name.
    const struct {
        std::uint8_t dryingMode;
        std::uint8_t unloadMode;
        const char* text;
    } schemes[] {{1, 0x83, "BATCH"},   {3, 0x83, "TYPE:NONE"}, {0, 0x82, "3 SPEED"}, {0, 0x04, "5 SPEED"},
                 {0, 0x03, "VARIABLE"}, {0, 0x01, "TEMP"},     {0, 0x05, "TEMP-5SP"}, {0, 0x06, "MC: NONE"},
                 {0, 0x00, "MC: NONE"}};
    for (const auto& c : schemes) {
        PictureInputs in = continuous();
        in.dryingMode = c.dryingMode;
        in.unloadMode = c.unloadMode;
        EXPECT_EQ(schemeText(in), c.text);
    }
}

TEST(DryerPicture, MeteringAndBushelFigures)
{
    PictureInputs in = continuous();
    EXPECT_EQ(rpmOrBatchText(in), "RPM 78.4");
    // The same 784 now has two decimals: the bin dryer's roll speed is in hundredths, the tower's
    // in tenths.
    in.dryerTypeFlags = 0x20;
    EXPECT_EQ(rpmOrBatchText(in), "RPM 7.84");
    EXPECT_EQ(bushelRateText(in, true), "BPH 1000");
    EXPECT_EQ(bushelTotalText(in, true), "TB 10");
    // One count short of a bushel shows 0, so the division by 3600 cuts and does not round.
    in.totalBushels = 3599;
    EXPECT_EQ(bushelTotalText(in, true), "TB 0");

    in.meteringOptions = 0x20;
    EXPECT_EQ(rpmOrBatchText(in), "DISABLED");
    EXPECT_EQ(bushelRateText(in, true), "DISABLED");
    EXPECT_EQ(bushelTotalText(in, true), "DISABLED");
    // In batch mode the shared text shows the batch count even while metering is disabled, whereas
    // rpmText still reports DISABLED.
    in.dryingMode = 1;
    in.batchCount = 27;
    EXPECT_EQ(rpmOrBatchText(in), "BAT 27") << "the batch count is not metering";
    EXPECT_EQ(rpmText(in), "DISABLED");

    PictureInputs metric = continuous();
    metric.metric = true;
    EXPECT_EQ(bushelRateText(metric, true), "MTH 25");
    // The last argument decides whether metric units may be used at all: with false, the bushel
    // figure stays even on a metric panel.
    EXPECT_EQ(bushelRateText(metric, false), "BPH 1000");
    // Just under 101 bushels. At about 25 tons per 1000 bushels that is roughly 2.5 tons, and the
    // 2 shown proves that the fraction is dropped. Both ways of counting tons agree for this
    // total.
    metric.totalBushels = 100 * 3600 + 3599;
    EXPECT_EQ(bushelTotalText(metric, true), "MT 2") << "the counter converted, then whole tons";
    EXPECT_EQ(bushelTotalText(metric, true, TonsFrom::WholeBushels), "MT 2");
    metric.totalBushels = 1000u * 3600u;
    EXPECT_EQ(bushelTotalText(metric, true), "MT 25");
    EXPECT_EQ(bushelTotalText(metric, false), "TB 1000");
}

TEST(DryerPicture, TemperatureTexts)
{
    PictureInputs in = continuous();
    // 1000 tenths are 100 degrees Fahrenheit, or 37.8 Celsius, and the fraction is cut to 37.
    EXPECT_EQ(dischargeTempText(in, true), "100 \u00B0F");
    in.metric = true;
    EXPECT_EQ(dischargeTempText(in, true), "37 \u00B0C");
    EXPECT_EQ(dischargeTempText(in, false), "100 \u00B0F");
    in.metric = false;
    in.moistureOutTemp = -10;
    EXPECT_EQ(dischargeTempText(in, true), "-1 \u00B0F");

    // The same -10 that read as -1 for the discharge is -10 here, as grain temperatures are whole
    // degrees.
    in.grainTempA = -10;
    const Scene one = dryerPictureScene(in, {});
    EXPECT_NE(one.findText("-10\u00B0F"), nullptr);
    in.dryerTypeFlags = 0x84;
    EXPECT_NE(dryerPictureScene(in, {}).findText("RICE"), nullptr);

    in.dryerTypeFlags = 0x80;
    in.numModules = 1;
    // On the two-module tower selection 1 means sensor B, which reads 96; selections count from 0.
    in.grainTempSelect = 1;
    EXPECT_NE(dryerPictureScene(in, {}).findText("96\u00B0F"), nullptr) << "the selected sensor";
    in.grainTempSelect = 9;
    in.numModules = 2;
    const Scene three = dryerPictureScene(in, {});
    ASSERT_NE(three.findText("101\u00B0F"), nullptr) << "any other selection reads C";
    EXPECT_EQ(three.findText("101\u00B0F")->colour, kPicCyan);
}

TEST(DryerPicture, LargeValueAndSetpoints)
{
    PictureInputs in = continuous();
    // The unload mode 0x83 from continuous() puts the moisture, 154 tenths, in the large figure,
    // with its unit as a text of its own.
    Scene s = dryerPictureScene(in, {});
    ASSERT_NE(s.findText("15.4"), nullptr) << "moisture mode in the variable scheme";
    EXPECT_EQ(s.findText("15.4")->font, (Font {75, 900}));
    EXPECT_NE(s.findText("%"), nullptr);
    EXPECT_EQ(s.findText("SP 15.5%")->colour, kPicOlive);

    // This unload mode switches the large value to the grain temperature: 98 °F is 36.7 °C and
    // shows 36, and the setpoint of 110 °F is 43.3 and shows 43.
    in.unloadMode = 0x81;
    in.metric = true;
    s = dryerPictureScene(in, {});
    EXPECT_NE(s.findText("36"), nullptr);
    EXPECT_NE(s.findText("\u00B0C"), nullptr);
    EXPECT_NE(s.findText("SP 43\u00B0C"), nullptr);

    in.metric = false;
    // This flag replaces the single setpoint with an upper and a lower one. The lower one has two
    // sources: in continuous flow the grain setpoint of 110, and in drying mode 1 the field
    // lowerSetpoint with its 90.
    in.dryingCriteriaFlags = 0x02;
    in.upperSetpoint = 120;
    in.lowerSetpoint = 90;
    s = dryerPictureScene(in, {});
    EXPECT_NE(s.findText("L-SP 110\u00B0F"), nullptr) << "continuous flow: the grain setpoint";
    ASSERT_NE(s.findText("U-SP 120\u00B0F"), nullptr);
    EXPECT_EQ(s.findText("L-SP 110\u00B0F")->box.top - s.findText("U-SP 120\u00B0F")->box.top, 15);
    in.dryingMode = 1;
    EXPECT_NE(dryerPictureScene(in, {}).findText("L-SP 90\u00B0F"), nullptr);

    // The bin dryer swaps between temperature and moisture in the same way but uses smaller fonts
    // than the tower's 75.
    PictureInputs bin = continuous();
    bin.dryerTypeFlags = 0x20;
    bin.unloadMode = 0x05;
    s = dryerPictureScene(bin, {});
    EXPECT_EQ(s.findText("98")->font, (Font {60, 800}));
    bin.unloadMode = 0x03;
    EXPECT_EQ(dryerPictureScene(bin, {}).findText("%")->font, (Font {25, 900}));

    PictureInputs two = continuous();
    two.numModules = 1;
    s = dryerPictureScene(two, {});
    EXPECT_EQ(s.findText("15.4"), nullptr) << "no large value on the two-module tower";
    // The two-module tower writes its setpoint with a colon and keeps value and unit in one text,
    // so a search for the plain number must find nothing.
    EXPECT_NE(s.findText("SP: 15.5%"), nullptr);
    EXPECT_EQ(s.findText("15.4%")->font, (Font {30, 700}));
}

TEST(DryerPicture, TemperatureModeByVariant)
{
    // The variants disagree on purpose-made rows: the extra 0x20 in 0xA1 is accepted only by the
    // two-module tower, 0x85 is refused only by the three-module one, and the batch criterion 0x10
    // is refused only by the bin dryer.
    const struct {
        std::uint8_t unloadMode;
        std::uint8_t dryingMode;
        std::uint8_t criteria;
        bool one;
        bool two;
        bool three;
        bool bin;
    } cases[] {
        {0x81, 0, 0, true, true, true, true},      {0xA1, 0, 0, false, true, false, false},
        {0x85, 0, 0, true, true, false, true},     {0x83, 0, 0, false, false, false, false},
        {0x83, 1, 0x10, true, true, true, false},  {0x83, 1, 0x40, false, false, false, false},
    };
    for (const auto& c : cases) {
        PictureInputs in = continuous();
        in.unloadMode = c.unloadMode;
        in.dryingMode = c.dryingMode;
        in.dryingCriteriaFlags = c.criteria;
        EXPECT_EQ(temperatureMode(in, PictureVariant::OneModule), c.one) << int(c.unloadMode);
        EXPECT_EQ(temperatureMode(in, PictureVariant::TwoModules), c.two) << int(c.unloadMode);
        EXPECT_EQ(temperatureMode(in, PictureVariant::ThreeModules), c.three) << int(c.unloadMode);
        EXPECT_EQ(temperatureMode(in, PictureVariant::Bin), c.bin) << int(c.unloadMode);
    }
}

TEST(DryerPicture, ItemsShownOnlyWhenTheyApply)
{
    PictureInputs in = continuous();
    Scene s = dryerPictureScene(in, {});
    EXPECT_EQ(s.findText("Ave In:"), nullptr);
    EXPECT_EQ(samplerText(in), "");
    EXPECT_FALSE(hasPicture(s, pics::kAutoMode));
    EXPECT_TRUE(hasPicture(s, pics::kEmblemA));

    in.dryingMode = 1;
    in.averageIn = 218;
    in.averageOut = 151;
    // This bit makes the sampler text appear at all; without it the text is empty. The state then
    // chooses the word: 3 is CLEANING, 2 is SAMPLING and 0 is STOPPED.
    in.samplerSettings = 0x80;
    in.samplerState = 0x03;
    in.dryerModeFlags = 0x80;
    in.panelSwitches2 = 0x02;
    s = dryerPictureScene(in, {});
    EXPECT_EQ(s.findText("Ave In:")->colour, kPicDarkBlue);
    EXPECT_EQ(s.findText("21.8%")->colour, kPicBrightGreen);
    EXPECT_NE(s.findText("15.1%"), nullptr);
    EXPECT_EQ(s.findText("CLEANING")->colour, kPicBlue);
    EXPECT_TRUE(hasPicture(s, pics::kAutoMode));
    EXPECT_TRUE(hasPicture(s, pics::kEmblemB));
    in.samplerState = 0x02;
    EXPECT_EQ(samplerText(in), "SAMPLING");
    in.samplerState = 0;
    EXPECT_EQ(samplerText(in), "STOPPED");

    PictureInputs bin = continuous();
    bin.dryerTypeFlags = 0x20;
    s = dryerPictureScene(bin, {});
    EXPECT_FALSE(hasPicture(s, pics::kBinFlame));
    EXPECT_TRUE(hasPicture(s, pics::kBinLampRed));
    EXPECT_FALSE(hasPicture(s, pics::kBinLampGreen));
    // The lit bit of the first burner brings in the flame and the heater, both of which were
    // tested with the first fan's frame.
    bin.burnerSensor[0] = 0x02;
    bin.lampByte168 = 0x08;
    PictureAnimation a;
    // Frame numbers are added to the first picture of a series, so fan frame 2 gives kBinFlame + 2
    // and discharge frame 1 gives kBinCone + 1.
    a.fan[0] = 2;
    a.discharge = 1;
    s = dryerPictureScene(bin, a);
    EXPECT_TRUE(hasPicture(s, pics::kBinFlame + 2));
    EXPECT_TRUE(hasPicture(s, pics::kBinHeater + 2));
    EXPECT_TRUE(hasPicture(s, pics::kBinCone + 1));
    EXPECT_TRUE(hasPicture(s, pics::kBinLampGreen));
    EXPECT_TRUE(hasPicture(s, pics::kBinLampRed)) << "the second lamp follows byte 169";
}

TEST(DryerPicture, AFanStepChangesOnlyThatFan)
{
    PictureInputs in = continuous();
    in.numFanHeaters = 1;
    in.burnerSensor = {0x01, 0x01};
    PictureAnimation a;
    const Scene before = dryerPictureScene(in, a);
    a.fan[1] = 1;
    const Scene after = dryerPictureScene(in, a);
    const auto areas = changedAreas(before, after);
    ASSERT_EQ(areas.size(), 1u);
    const auto fans = images(after);
    // Both fans run, but only the second is at frame 1, so this picture number can belong to no
    // other item.
    const auto second = std::find_if(fans.begin(), fans.end(), [](const ImageItem* i) {
        return i->picture == pics::fan(pics::FanSize::Large, pics::FanState::Running, 1);
    });
    ASSERT_NE(second, fans.end());
    // The one changed area must be exactly the second fan's 83 by 84 rectangle; anything wider
    // would mean that a single step repaints its surroundings.
    EXPECT_EQ(areas[0], (Rect {(*second)->x, (*second)->y, (*second)->x + 83, (*second)->y + 84}));
    // Building the scene twice from equal inputs must report no change, or each refresh would
    // repaint.
    EXPECT_TRUE(changedAreas(after, dryerPictureScene(in, a)).empty());
}

TEST(DryerPicture, BatchNoticeAsksOnceUntilTheConditionClears)
{
    PictureInputs in = continuous();
    in.dryingMode = 1;
    in.moistureControlType = 0x02;
    EXPECT_TRUE(batchNoticeCondition(in));
    in.numModules = 1;
    EXPECT_FALSE(batchNoticeCondition(in)) << "one-module tower only";

    BatchNoticeLatch latch;
    // The latch asks on the change from false to true and then stays quiet while the condition
    // holds. The false at index 4 arms it again, which is why index 6 asks a second time.
    const bool seen[] {false, true, true, true, false, false, true, true};
    const bool asks[] {false, true, false, false, false, false, true, false};
    for (std::size_t i = 0; i < std::size(seen); ++i) EXPECT_EQ(latch.shouldAsk(seen[i]), asks[i]) << i;
}

TEST(DryerPicture, ReadsTheShadowInEachFieldsOrder)
{
    pelarin::link::DryerState state;
    auto& s = state.shadow;
    // The same bits go into three fields: 0xFFF6 is 65526 unsigned and -10 as a signed 16-bit
    // value. Moisture must take the first reading, which gives 6552.6%, and the temperatures the
    // second.
    pelarin::link::writeField(s, FieldId::MoistureIn, 0xFFF6);
    pelarin::link::writeField(s, FieldId::MoistureOutTemp, 0xFFF6);
    pelarin::link::writeField(s, FieldId::GrainTempA, 0xFFF6);
    pelarin::link::writeField(s, FieldId::TotalBushels, 36000);
    // One field carries both lamp bytes, the low one first: 0x0408 splits into 0x08 for byte 168
    // and 0x04 for byte 169.
    pelarin::link::writeField(s, FieldId::DryerPicBytes168, 0x0408);
    // Plenum numbers count from 1 and the array from 0, so plenum 6 is expected at index 5.
    pelarin::link::writeField(s, pelarin::link::plenumField(FieldId::BurnerSensor1, 6), 0x03);
    const PictureInputs in = readPictureInputs(state);
    EXPECT_EQ(in.moistureIn, 0xFFF6) << "moisture is never negative";
    EXPECT_EQ(moistureText(in.moistureIn), "6552.6%");
    EXPECT_EQ(in.moistureOutTemp, -10);
    EXPECT_EQ(in.grainTempA, -10);
    EXPECT_EQ(in.totalBushels, 36000u);
    EXPECT_EQ(in.lampByte168, 0x08);
    EXPECT_EQ(in.lampByte169, 0x04);
    EXPECT_EQ(in.burnerSensor[5], 0x03);
}
