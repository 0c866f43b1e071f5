/*
 * Checks the status strip as it is really painted, by writing dryer fields into the shadow,
 * grabbing the window and counting pixels. The blink phase is shared by the whole application and
 * moves here by explicit paceTick calls, so a test must bring it to the lit phase before it looks
 * for a blinking message. Text is checked through currentMessage and the accessible description,
 * colour and position through the image.
 */
#include "status/scene_painter.h"
#include "status/status_line_window.h"
#include "status_panels_fixture.h"
#include "ui/fonts.h"

#include <QFontMetrics>

using namespace pelarin;
using link::FieldId;
using link::WindowId;

namespace {

class StatusLineScreen : public test::StatusPanels {
protected:
    void SetUp() override
    {
        // The base starts the application; only then is there a shadow to write to. The value set
        // next keeps the strip from reporting loading.
        StatusPanels::SetUp();
        set(FieldId::LoadUnloadFlags, 0xA0);
    }
    status::StatusLineWindow& line() { return *main().statusLine(); }
    QImage strip() { return grab(WindowId::DryerRightStatusBar); }
    // Moves the shared blink phase on until its bit is `on`.
    void blink(bool on)
    {
        // Eight ticks are one full blink cycle, so the loop reaches either phase from wherever it
        // starts and cannot run forever.
        for (int i = 0; i < 8 && ((app->tasks().warningBlinkOn() & 1) != 0) != on; ++i) app->tasks().paceTick();
    }
};

}  // namespace

TEST_F(StatusLineScreen, EachMessageIsPaintedInItsColour)
{
    struct Case {
        const char* text;
        std::vector<std::pair<FieldId, std::int64_t>> fields;
        QColor colour;
    };
    // Each row lists just the fields that differ from a zeroed shadow with LoadUnloadFlags at
    // 0xA0. The centering row has 3600 - 3500 = 100 seconds left, hence 01:40.
    const Case cases[] {
        {"DRYER STOPPED", {}, QColor(255, 0, 0)},
        {"DRYER COOLING DOWN", {{FieldId::DryerRunState, 1}}, QColor(0, 0, 255)},
        {"DRYER STARTED", {{FieldId::DryerModeFlags, 0x40}}, QColor(0, 255, 0)},
        {"UNLOAD HOLD", {{FieldId::DryerModeFlags, 0x40}, {FieldId::DryingMode, 1}, {FieldId::DryingCriteriaFlags, 1}},
         QColor(255, 0, 0)},
        {"UNLOADING...", {{FieldId::LoadUnloadFlags2, 1}}, QColor(0, 0, 255)},
        {"LOADING...  2:30",
         {{FieldId::LoadUnloadFlags, 0x20}, {FieldId::LoadStatusFlags, 1}, {FieldId::LoadTimer, 90},
          {FieldId::OutOfGrainPreset, 240}},
         QColor(255, 255, 0)},
        {"TEMP HOLD... [- 12 \u00B0F]",
         {{FieldId::DryerModeFlags, 0x40}, {FieldId::CenterAdjustMode, 0x08}, {FieldId::GrainTempSetpoint, 110},
          {FieldId::GrainTempA, 98}},
         QColor(0, 255, 0)},
        {"M/C AUTO MODE: 30 Minutes",
         {{FieldId::McAutoMinutes, 30}, {FieldId::MoistureControlType, 0x04}, {FieldId::LoadUnloadFlags, 0xA8},
          {FieldId::UnloadMode, 0x83}},
         QColor(100, 255, 0)},
        {"M/C AUTO MODE: 4 Minutes",
         {{FieldId::McAutoMinutes, 4}, {FieldId::MoistureControlType, 0x04}, {FieldId::LoadUnloadFlags, 0xA8},
          {FieldId::UnloadMode, 0x83}},
         QColor(200, 0, 0)},
        {"CENTER ADJ... [01:40]",
         {{FieldId::DryerModeFlags, 0x40}, {FieldId::CenterAdjustMode, 0x80}, {FieldId::UnloadMode, 0x84},
          {FieldId::CenterAdjustSeconds, 3500}},
         QColor(255, 0, 0)},
        {"** AIRSWITCH DISABLED **", {{FieldId::AirSwitchStatus, 0x20}}, QColor(255, 0, 0)},
    };
    // Once is enough: nothing in the loop advances the phase, so blinking rows stay visible.
    blink(true);
    for (const Case& c : cases) {
        // Wipes the fields of the previous row, which could otherwise trigger a rule of higher
        // priority. The not-loading bits are lost with them and must be set again before the row's
        // own fields, which may override them.
        for (std::size_t i = 0; i < app->state().shadow.size(); ++i) app->state().setShadowByte(i, 0);
        set(FieldId::LoadUnloadFlags, 0xA0);
        for (const auto& [field, value] : c.fields) set(field, value);
        ASSERT_EQ(line().currentMessage().text, c.text);
        const QImage image = strip();
        // The dominant colour leaves out black, so the background does not count. Smoothed glyph
        // edges have other shades, hence a minimum of exact pixels below instead of a fixed
        // number.
        EXPECT_EQ(dominant(image), c.colour) << c.text;
        EXPECT_GT(count(image, c.colour), 150) << c.text;
        EXPECT_EQ(line().accessibleDescription(), QString::fromUtf8(c.text));
    }
}

TEST_F(StatusLineScreen, BlinkingMessagesFollowTheSharedPhase)
{
    set(FieldId::AirSwitchStatus, 0x20);
    std::vector<bool> lit;
    // One whole cycle from the phase of a freshly started application: the eighth tick wraps round
    // to phase 0.
    for (int tick = 1; tick <= 8; ++tick) {
        app->tasks().paceTick();
        lit.push_back(count(strip(), QColor(255, 0, 0)) > 0);
    }
    EXPECT_EQ(lit, (std::vector<bool> {false, false, true, true, true, true, true, false}))
        << "shown from phase 3 to 7, dark in 0 to 2";
    EXPECT_EQ(line().accessibleDescription(), "** AIRSWITCH DISABLED **") << "readable in the dark phase too";

    set(FieldId::AirSwitchStatus, 0);
    // The phase is still the dark one here, so any red proves that the steady message ignores it.
    EXPECT_GT(count(strip(), QColor(255, 0, 0)), 0) << "DRYER STOPPED does not blink";
}

TEST_F(StatusLineScreen, LongMessagesFitTheBoxOnOneLine)
{
    const status::Rect box = status::kStatusTextBox;
    const QFont base = ui::fontByHeight(34, 900);
    const char* longest[] {"** AIRSWITCH DISABLED **", "UNLOADING...  255:59", "TEMP HOLD... [- 255 \u00B0F]",
                           "DRYER COOLING DOWN"};
    for (const char* text : longest) {
        const QString s = QString::fromUtf8(text);
        const QFont font = status::fittedFont(status::kStatusFont, s, box.right - box.left);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(s), box.right - box.left) << text;
        // Only texts too wide at normal width must be narrowed; a short one may keep its full
        // stretch.
        if (QFontMetrics(base).horizontalAdvance(s) > box.right - box.left) {
            EXPECT_LT(font.stretch(), 100) << text << ": a narrower face first";
        }
    }
    EXPECT_EQ(status::fittedFont(status::kStatusFont, "** AIRSWITCH DISABLED **", 385).pixelSize(), base.pixelSize())
        << "the narrower face is enough: the size stays";

    // In the dark phase the strip would be black and there would be no ink to measure.
    blink(true);
    set(FieldId::AirSwitchStatus, 0x20);
    const QRect ink = inked(strip());
    EXPECT_GE(ink.left(), box.left);
    EXPECT_LE(ink.right(), box.right);
    EXPECT_LT(ink.height(), 34) << "one line";
    // Glyph side bearings and integer halving can shift the middle slightly, so a few pixels are
    // allowed.
    EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - (box.left + box.right) / 2), 3) << "centred";
}
