/*
 * Checks the plenum panel on its window: link fields are set, the panel is grabbed, and pixels of
 * a given colour are looked for within cells of the 400 × 150 layout. The image checks judge by
 * colour and place, while wording is checked through the accessible description or the scene.
 * Units are stored in the panel state rather than in a link field, and the last test shows that
 * the pace tick picks up that change.
 */
#include "status/plenum_panel_window.h"
#include "status_panels_fixture.h"

using namespace pelarin;
using link::FieldId;
using link::WindowId;
using link::plenumField;

namespace {

// Written out as RGB values instead of using the logic's colour constants, so a change to those
// constants fails here.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kOrange(200, 100, 0);
const QColor kOlive(200, 200, 0);

class PlenumScreen : public test::StatusPanels {
protected:
    QImage panel() { return grab(WindowId::CustomView); }
    // Leaves the sensor and flag fields as they were, so a test that changed them must write them
    // again itself.
    void plenum(int n, int temperature, int setpoint, std::uint8_t state)
    {
        set(plenumField(FieldId::PlenumTemp1, n), temperature);
        set(plenumField(FieldId::PlenumSetpoint1, n), setpoint);
        set(plenumField(FieldId::BurnerState1, n), state);
    }
    // A cell of the 400 × 150 layout in client pixels (396 × 149 here).
    QRect cell(int left, int top, int right, int bottom)
    {
        const QSize client = window(WindowId::CustomView)->client()->size();
        // The cap at 1 leaves cells at layout size in a client area larger than 400 × 150.
        const double sx = std::min(1.0, client.width() / 400.0);
        const double sy = std::min(1.0, client.height() / 150.0);
        // The inset keeps the cell off whatever is drawn along its edges. At 396 × 149, cell(272,
        // 90, 400, 140) covers x 271 to 393 and y 91 to 136.
        return QRect(QPoint(int(left * sx) + 2, int(top * sy) + 2), QPoint(int(right * sx) - 3, int(bottom * sy) - 3));
    }
};

}  // namespace

TEST_F(PlenumScreen, EveryLayoutShowsEachPlenumInItsCell)
{
    struct Case {
        std::uint8_t code;
        std::vector<QRect> temperatureCells;  // in 400 × 150 layout pixels, plenum 1 first
    };
    const Case cases[] {
        {0, {{150, 0, 400, 120}}},
        {1, {{150, 70, 400, 140}, {150, 0, 400, 70}}},
        {2, {{0, 70, 133, 140}, {133, 70, 266, 140}, {266, 70, 400, 140}}},
        {3, {{72, 90, 200, 140}, {72, 20, 200, 70}, {272, 90, 400, 140}, {272, 20, 400, 70}}},
        {4, {{49, 100, 133, 140}, {49, 30, 133, 70}, {182, 100, 266, 140}, {182, 30, 266, 70}, {315, 100, 400, 140},
             {315, 30, 400, 70}}},
    };
    // Six plenums are filled once; afterwards the fan heater code alone changes the layout.
    for (int n = 1; n <= 6; ++n) plenum(n, 150 + n, 180, 0x07);
    for (const Case& c : cases) {
        set(FieldId::NumFanHeaters, c.code);
        const QImage image = panel();
        for (std::size_t i = 0; i < c.temperatureCells.size(); ++i) {
            const QRect& r = c.temperatureCells[i];
            EXPECT_GT(count(image, kRed, cell(r.left(), r.top(), r.right(), r.bottom())), 40)
                << "layout " << int(c.code) << ", plenum " << i + 1;
        }
        EXPECT_GT(count(image, QColor(150, 150, 150)), 100) << "divider lines";
    }
    for (std::uint8_t code : {5, 9, 255}) {
        set(FieldId::NumFanHeaters, code);
        EXPECT_TRUE(inked(panel()).isNull()) << int(code) << ": no layout, an empty black panel";
    }
}

TEST_F(PlenumScreen, BurnerStatesAndFaultsInTheirColours)
{
    set(FieldId::NumFanHeaters, 1);
    const QRect lowerState = cell(0, 118, 150, 138);
    struct Case {
        std::uint8_t state;
        std::uint8_t sensor;
        std::uint8_t flags;
        QColor colour;
    } cases[] {
        {0x01, 0, 0, kGreen}, {0x07, 0, 0, kRed}, {0x03, 0, 0, kBlue}, {0x07, 0x20, 0, kOrange},
        {0x07, 0x10, 0, kOrange}, {0x07, 0x20, 0x01, kGreen}, {0x07, 0, 0x02, kRed},
    };
    // With sensor bit 0x20 and flag 0x01 both set, green is expected: purging comes before the
    // sensor fault.
    for (const auto& c : cases) {
        plenum(1, 190, 200, c.state);
        set(plenumField(FieldId::BurnerSensor1, 1), c.sensor);
        set(plenumField(FieldId::BurnerFlags1, 1), c.flags);
        const QImage image = panel();
        EXPECT_EQ(dominant(image, lowerState), c.colour) << int(c.state) << "/" << int(c.sensor) << "/" << int(c.flags);
    }
    // Relies on the last case of the loop, whose flag 0x02 leaves plenum 1 igniting at 190 with
    // setpoint 200.
    const auto* w = window(WindowId::CustomView);
    EXPECT_TRUE(w->accessibleDescription().startsWith("Plenum 1: Igniting..., setpoint 200\u00B0F, temperature 190\u00B0F; Plenum 2:"))
        << w->accessibleDescription().toStdString();
}

TEST_F(PlenumScreen, FourPlenumsJudgeTheSensorsByTheirReadings)
{
    set(FieldId::NumFanHeaters, 3);
    for (int n = 1; n <= 4; ++n) plenum(n, 200, 200, 0x07);
    const QRect plenum3State = cell(290, 72, 400, 91);
    EXPECT_EQ(dominant(panel(), plenum3State), kRed) << "HIGH FIRE";
    // 261 is one above the highest accepted reading of 260; the sensor bits stay untouched.
    plenum(3, 261, 200, 0x07);
    const QImage image = panel();
    EXPECT_EQ(dominant(image, plenum3State), kOrange) << "Plenum 3 Sensor Shorted";
    EXPECT_GT(count(image, kRed, cell(272, 90, 400, 140)), 40) << "the reading stays";
    EXPECT_TRUE(window(WindowId::CustomView)->accessibleDescription().contains("Plenum 3: Plenum 3 Sensor Shorted"));
}

TEST_F(PlenumScreen, DualPlenumBatchColoursTheActiveSetpoint)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::DryingCriteriaFlags, 0x02);
    plenum(1, 190, 180, 0x07);
    set(FieldId::PlenumSetpointC, 220);
    const QRect large = cell(0, 14, 150, 50);
    EXPECT_EQ(dominant(panel(), large), kRed);
    set(plenumField(FieldId::BurnerFlags1, 1), 0x10);
    EXPECT_EQ(dominant(panel(), large), kBlue);
    set(FieldId::DryingCriteriaFlags, 0);
    // The ordinary single layout has its setpoint in another cell than the large one above, and
    // burner flag 0x10, still set, no longer matters.
    EXPECT_EQ(dominant(panel(), cell(0, 20, 150, 70)), kOlive);
}

TEST_F(PlenumScreen, MetricShowsDegreesCelsius)
{
    plenum(1, 212, 200, 0x07);
    app->state().panel.metricUnits.store(1);
    // Looks at the scene instead of the pixels: 212 °F becomes 100 °C and 200 °F becomes 93 °C.
    const auto scene = static_cast<status::PlenumPanelWindow*>(window(WindowId::CustomView))->currentScene();
    EXPECT_NE(scene.findText("100 \u00B0C "), nullptr);
    EXPECT_NE(scene.findText("93 \u00B0C "), nullptr);
}

TEST_F(PlenumScreen, AUnitsChangeShowsAtThePaceTickWithoutABurnerByteChanging)
{
    plenum(1, 212, 200, 0x07);
    grab(WindowId::CustomView);
    auto* w = static_cast<status::PlenumPanelWindow*>(window(WindowId::CustomView));
    // The panel was painted just before, so this tick must find no difference; the non-empty list
    // further down is then due to the units.
    app->paceTick();
    EXPECT_TRUE(w->lastChangedAreas().empty()) << "nothing changed, nothing repainted";
    app->state().panel.metricUnits.store(1);
    app->paceTick();
    EXPECT_FALSE(w->lastChangedAreas().empty());
    test::pump(10);
    EXPECT_TRUE(w->accessibleDescription().contains("temperature 100\u00B0C")) << w->accessibleDescription().toStdString();
}
