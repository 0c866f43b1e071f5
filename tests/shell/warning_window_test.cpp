/*
 * Checks the warning window by the pixels it produces instead of by its layout figures. The first
 * two tests run a whole PanelApp on temporary folders, write values into the shadow of the dryer
 * state, and let the app's ticks bring them to the window. One then draws each text of the scene
 * alone and compares where the ink lands, and the other compares a grab of the window with the
 * same scene painted separately. The third takes only the client size from the window and builds a
 * scene for each catalogue text.
 */
#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "shell/warning_window.h"
#include "status/scene_painter.h"
#include "temp_dir.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "warnings/warning_catalogue.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::shell;
using link::FieldId;
namespace wv = warning_view;

namespace {

// Room around the client area, so ink that would leave it is seen.
constexpr int kMargin = 60;

// A QRect made from two points includes its second point, while status::Rect ends before right and
// bottom, hence the minus one: left 10 and right 20 give a width of 10.
QRect qRect(const status::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Where a text of the view really lands: the rectangle its line takes as
// drawn (the painter's layout), and the pixels its glyphs colour.
struct Drawn {
    std::string text;
    QRect line;
    QRect ink;
    QFont font;
};

// Paints the item alone on a transparent image with the margin on all sides, so a pixel with any
// alpha is this item's ink. Both rectangles come back in client coordinates, where ink that leaves
// the window at the left or top is negative.
Drawn draw(const status::TextItem& item, QSize client)
{
    const QString text = QString::fromStdString(item.text);
    const QRect box = qRect(item.box);
    Drawn d {item.text, {}, {}, status::fittedFont(item.font, text, box.width())};
    QImage image(client + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives only in this block, so its drawing is finished before the pixels are
        // read.
        QPainter p(&image);
        p.translate(kMargin, kMargin);
        status::Scene one;
        one.items.emplace_back(item);
        // The area is given in the translated coordinates: starting at (-60, -60) with the full
        // image size it covers the margin too, so stray ink is not cut off.
        status::paintScene(p, one, QRect(QPoint(-kMargin, -kMargin), image.size()));
        p.setFont(d.font);
        d.line = p.boundingRect(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    // The bounds start inside out, so the first coloured pixel sets all four; right still at -1
    // afterwards means that nothing was drawn.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) d.ink = QRect(QPoint(left, top), QPoint(right, bottom)).translated(-kMargin, -kMargin);
    return d;
}

std::string str(const QRect& r)
{
    // Right and bottom are printed one past the last pixel, the same convention as status::Rect.
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")-(" + std::to_string(r.right() + 1) +
           ", " + std::to_string(r.bottom() + 1) + ")";
}

enum class Mode { None, CoolDown, Emergency, Both };

class WarningWindowView : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        // Set before the app exists, so a question asked during start gets an answer instead of
        // waiting for a user.
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Ok; });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        app = std::make_unique<PanelApp>(options);
        app->start(false, false);
        test::pump(10);
    }
    void TearDown() override
    {
        // The app goes before the responder, so a question asked while it shuts down is still
        // answered.
        app.reset();
        ui::setMessageBoxResponder({});
    }

    WarningWindow& window() { return *app->mainWindow()->warningWindow(); }
    void set(FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }
    // A warning in `mode` with the widest values each headline can show.
    void warn(bool overheat, Mode mode)
    {
        set(FieldId::ShutdownNodeId, overheat ? 2 : 1);
        set(FieldId::ShutdownWarningId, overheat ? 5 : 6);
        set(FieldId::DryerModeFlags, (mode == Mode::CoolDown || mode == Mode::Both ? 0x02 : 0) |
                                         (mode == Mode::Emergency || mode == Mode::Both ? 0x10 : 0));
        set(FieldId::CoolDown, 255 * 60 + 59);
        set(FieldId::GrainTempSelect, 0);
        set(FieldId::GrainTempA, 0x8000);  // -32768
        // The values above are only in the shadow until this tick; the window is expected to be
        // visible straight after it.
        app->fastTick();
    }
    void blink(bool on)
    {
        // Bit 0 of the blink value is the phase. Eight steps at most, so a phase that is not
        // reached ends the loop instead of hanging the test.
        for (int i = 0; i < 8 && ((app->tasks().warningBlinkOn() & 1) != 0) != on; ++i) app->tasks().paceTick();
    }

    // Declared first and so destroyed last: the folders outlive the app that works in them.
    test::TempDir dir;
    ProgramOptions options;
    std::unique_ptr<PanelApp> app;
};

}  // namespace

TEST_F(WarningWindowView, NoTwoTextsOverlapOnScreenInAnyState)
{
    // These are the test's own figures, not read from the view. They hold for one client size,
    // which is why another size ends the test below.
    const QRect rules[] {QRect(24, 48, 383, 4), QRect(24, 98, 383, 4)};
    for (bool overheat : {false, true}) {
        for (Mode mode : {Mode::None, Mode::CoolDown, Mode::Emergency, Mode::Both}) {
            warn(overheat, mode);
            ASSERT_TRUE(window().isVisible());
            const QSize client = window().clientRect().size();
            ASSERT_EQ(client, QSize(426, 299));
            const std::string state = std::string(overheat ? "overheat" : "other warning") + ", mode " +
                                      std::to_string(static_cast<int>(mode)) + ": ";
            std::vector<Drawn> drawn;
            const status::Scene scene = window().warningScene(true);
            for (const status::TextItem* t : scene.texts()) drawn.push_back(draw(*t, client));
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const Drawn& d = drawn[i];
                const std::string what = state + d.text + " ink " + str(d.ink) + " line " + str(d.line);
                // Empty ink intersects nothing, so without this check a text that was not drawn
                // would pass the overlap checks.
                ASSERT_FALSE(d.ink.isEmpty()) << what;
                EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(d.ink)) << what;
                EXPECT_FALSE(d.ink.intersects(qRect(wv::kTriangle))) << what;
                EXPECT_FALSE(d.ink.intersects(qRect(wv::kHelpButton))) << what;
                for (const QRect& rule : rules) EXPECT_FALSE(d.ink.intersects(rule)) << what;
                // Fitted to its width no smaller than the smallest readable size.
                EXPECT_GE(d.font.pixelSize(), ui::fontByHeight(wv::kMinimumFontHeight, d.font.weight()).pixelSize())
                    << what;
                // Starting at i + 1 compares each pair once. Lines are compared as well as ink,
                // because two line boxes can collide while their glyphs happen to miss each other.
                for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                    EXPECT_FALSE(d.ink.intersects(drawn[j].ink)) << what << " / " << drawn[j].text << " " << str(drawn[j].ink);
                    EXPECT_FALSE(d.line.intersects(drawn[j].line))
                        << what << " / " << drawn[j].text << " " << str(drawn[j].line);
                }
            }
        }
    }
}

TEST_F(WarningWindowView, ThePaintDrawsTheSceneAndDescribesIt)
{
    warn(true, Mode::CoolDown);
    set(FieldId::CoolDown, 9 * 60 + 58);
    // The countdown of 9 * 60 + 58 = 598 seconds has to read 9:58 in the description, in both
    // phases.
    for (bool on : {true, false}) {
        blink(on);
        window().client()->repaint();
        const QImage shot = window().client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shot.size(), QImage::Format_RGB32);
        // The scene is painted over this grey, so wherever it leaves the background bare the
        // comparison also fixes the window's own colour.
        expected.fill(QColor(100, 100, 100));
        {
            QPainter p(&expected);
            status::paintScene(p, window().warningScene(on), expected.rect());
        }
        const QRect help = qRect(wv::kHelpButton);
        // Differences are counted, so a broken layout gives one failure per phase instead of one
        // per pixel. Pixels under the help button are left out.
        int differing = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!help.contains(x, y) && shot.pixel(x, y) != expected.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "blink " << on;
        EXPECT_EQ(window().accessibleDescription().toStdString(),
                  "0205 - BURNER #1 GRAIN OVERHEAT\nCOOL DOWN: 9:58\nPRESS STOP BUTTON TO CLEAR\n"
                  "PRESS START FOR EMERGENCY COOLING\nWARNING: BEFORE ENTERING EMERGENCY COOLING INPSPECT\n"
                  "DRYER FOR CAUSE OF TEMPERATURE HI LIMIT!\nPRESS START TO RESTART DRYER")
            << "both blink phases";
    }
    app->linkState().lostCountdown = 0;
    // No tick is run here, so it is the painting itself that must bring the description up to
    // date.
    window().client()->repaint();
    EXPECT_EQ(window().accessibleDescription(), "Trying to Reconnect...");
}

TEST_F(WarningWindowView, EveryCatalogueTextIsDrawnWholeInsideTheWindow)
{
    const QSize client = window().clientRect().size();
    const QRect inside(QPoint(0, 0), client);
    int checked = 0;
    for (int node = 0; node < warnings::kCatalogueNodes; ++node) {
        for (int warning = 0; warning < warnings::kCatalogueWarnings; ++warning) {
            WarningViewInputs in;
            in.node = node;
            in.warning = warning;
            in.catalogueText = warnings::warningText({node, warning});
            if (in.catalogueText.empty()) continue;
            // Only the first text of the scene is examined. The temporary scene lasts until this
            // statement ends, and Drawn keeps copies, so nothing refers to it afterwards.
            const Drawn d = draw(*warningViewScene(in, true, client.height()).texts().front(), client);
            EXPECT_TRUE(inside.contains(d.ink)) << d.text << " " << str(d.ink);
            EXPECT_EQ(d.font.pixelSize(), ui::fontByHeight(14, 300).pixelSize()) << d.text << ": not made smaller";
            ++checked;
        }
    }
    // Combinations without a text are skipped, so an empty catalogue would otherwise pass without
    // a single check.
    EXPECT_GT(checked, 0);
}
