// The main screen's live panels against dryer-sim: the panel's parts in this
// process (offscreen), its link on a dryer-sim child over a pseudo-terminal.
// These wait in real time where time is the point: the link's pace, the clock
// command every second, the 10-second loss.

#include "link/field_table.h"
#include "panel_on_sim.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "status/dryer_picture_window.h"
#include "status/logic/picture_ids.h"
#include "status/logic/plenum_panel.h"
#include "status/status_line_window.h"
#include "ui/colors.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;
using link::WindowId;

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kLime(100, 255, 0);
const QColor kDarkRed(200, 0, 0);

// The most frequent colour other than black.
QColor dominant(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) ++counts[image.pixel(x, y)];
    QRgb best = qRgb(0, 0, 0);
    int most = 0;
    for (const auto& [p, n] : counts)
        if (n > most) best = p, most = n;
    return QColor(best);
}

class StatusOnSim : public test::PanelOnSimTest {
protected:
    void SetUp() override
    {
        PanelOnSimTest::SetUp();
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Ok; });
    }
    void startPanel() { PanelOnSimTest::startPanel(platform::localNow, true); }
    status::StatusLineWindow& line() { return *app->mainWindow()->statusLine(); }
    status::DryerPictureWindow& picture() { return *app->mainWindow()->dryerPicture(); }
    std::string message() { return line().currentMessage().text; }
    bool blinkOn() { return (app->tasks().warningBlinkOn() & 1) != 0; }
    QImage strip() { return line().client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Waits for a message beginning with `text`, then checks the colour the
    // strip paints it in (in the visible phase when it blinks).
    void expectMessage(const std::string& text, QColor colour, bool blinks = false)
    {
        ASSERT_TRUE(runUntil([&] { return message().rfind(text, 0) == 0; }, 4s)) << "want " << text << ", have " << message();
        EXPECT_EQ(line().currentMessage().blinks, blinks) << text;
        ASSERT_TRUE(runUntil([&] { return blinkOn(); }, 2s));
        EXPECT_EQ(dominant(strip()), colour) << text;
        if (!blinks) return;
        ASSERT_TRUE(runUntil([&] { return !blinkOn(); }, 2s));
        EXPECT_EQ(dominant(strip()), QColor(0, 0, 0)) << text << " in its dark phase";
    }
};

}  // namespace

TEST_F(StatusOnSim, TheStatusLineFollowsTheDryerThroughItsDay)
{
    startSim();
    startPanel();
    expectMessage("UNLOADING...", kBlue);
    command("unload off");
    expectMessage("DRYER STARTED", kGreen);

    command("load on");
    expectMessage("LOADING...  0:0", kGreen);
    command("set 24 5 0");  // 5 of the 15 minutes left: a third
    expectMessage("LOADING...  10:0", kYellow);
    command("set 24 2 0");
    expectMessage("LOADING...  13:0", kRed);
    command("load off");
    expectMessage("DRYER STARTED", kGreen);

    command("set 224 136");  // temperature hold, automatic centering
    expectMessage("TEMP HOLD... [- ", kGreen);
    command("set 224 128");

    command("set 187 132");     // 5 SPEED, automatic
    command("set 290 172 13");  // 3500 s into the centering cycle
    expectMessage("CENTER ADJ... [01:", kRed, true);
    command("set 290 0 0");

    command("set 187 131");  // VARIABLE, automatic
    command("set 179 20");   // learning display applies
    command("set 171 168");  // and the learning countdown with it
    expectMessage("M/C AUTO MODE: ", kLime);
    command("set 52 5");
    expectMessage("M/C AUTO MODE: 5 Minutes", kDarkRed, true);
    command("set 179 16");

    command("set 118 32");
    expectMessage("** AIRSWITCH DISABLED **", kRed, true);
    command("set 118 0");

    command("mode batch");
    command("phase dry");
    command("set 257 1");
    expectMessage("UNLOAD HOLD", kRed);
    command("set 257 0");
    expectMessage("DRYER STARTED", kGreen);
    command("phase unload");
    expectMessage("UNLOADING...", kBlue);
    command("mode continuous");

    command("stop");
    expectMessage("DRYER COOLING DOWN", kBlue);
    command("set 267 0 2");  // the last seconds of the cool-down
    expectMessage("DRYER STOPPED", kRed);
}

TEST_F(StatusOnSim, BurnersCyclingShowOnThePlenumPanel)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 1; }, 3s));
    auto* panel = app->mainWindow()->window(WindowId::CustomView);
    const QRect plenum1State(0, 118, 148, 18);  // the lower row's state line

    command("stop");
    command("start");  // the fans start again one after the other, each burner purging and igniting first
    command("set 69 160 0");  // a lower setpoint the cooled plenum reaches sooner
    std::vector<std::string> seen;
    std::string last;
    ASSERT_TRUE(runUntil(
        [&] {
            const auto in = status::readPlenumInputs(app->state());
            const auto state = status::burnerStateText(in, 1, status::PlenumLayout::Two);
            if (state.text != last) {
                last = state.text;
                test::pump(20);  // the refresh's repaint
                const QImage image = panel->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(dominant(image.copy(plenum1State)), ui::colorref(state.colour)) << state.text;
                seen.push_back(state.text);
            }
            // Lit after purging and igniting, then at least one whole cycle.
            const auto at = [&](const char* text, std::size_t from) {
                return std::find(seen.begin() + static_cast<std::ptrdiff_t>(std::min(from, seen.size())), seen.end(),
                                 text) - seen.begin();
            };
            const auto purging = static_cast<std::size_t>(at("Purging...", 0));
            const auto igniting = static_cast<std::size_t>(at("Igniting...", purging));
            const auto high = static_cast<std::size_t>(at("HIGH FIRE", igniting));
            const auto low = static_cast<std::size_t>(at("LOW FIRE", high));
            return static_cast<std::size_t>(at("HIGH FIRE", low)) < seen.size();
        },
        60s))
        << "seen " << seen.size() << " states, last " << last;
    EXPECT_TRUE(panel->accessibleDescription().contains("Plenum 1: HIGH FIRE"));
}

TEST_F(StatusOnSim, FansTurnWhileTheyRunAndStandStillWhenStopped)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return (shadow(FieldId::BurnerState1) & 0x01) != 0; }, 3s));
    QRect fan;
    for (const auto& item : picture().currentScene().items)
        if (const auto* i = std::get_if<status::ImageItem>(&item);
            i && i->picture >= status::pictures::kFanBase && i->picture < status::pictures::kAuger && fan.isNull())
            fan = QRect(i->x, i->y, i->width, i->height);
    ASSERT_FALSE(fan.isNull());
    auto look = [&] { return picture().client()->grab(fan).toImage(); };

    std::set<std::size_t> frames;
    for (int i = 0; i < 6; ++i) {
        test::pump(110);
        const QImage image = look();
        frames.insert(qHashBits(image.constBits(), static_cast<std::size_t>(image.sizeInBytes())));
    }
    EXPECT_GE(frames.size(), 3u) << "three frames while the fan runs";

    command("stop");
    command("set 267 0 2");
    ASSERT_TRUE(runUntil([&] { return (shadow(FieldId::BurnerState1) & 0x01) == 0; }, 5s)) << "the cool-down ends";
    test::pump(300);
    const QImage still = look();
    for (int i = 0; i < 5; ++i) {
        test::pump(110);
        EXPECT_EQ(look(), still) << "stands still";
        for (const auto& area : picture().lastChangedAreas())
            EXPECT_FALSE(fan.intersects(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1))))
                << "and is not repainted";
    }
}

// The batch question is opened from the picture's paint; while it stands
// open with nobody to answer it, the timers and the link keep their pace.
TEST_F(StatusOnSim, TheQuestionFromThePictureStopsNoTimer)
{
    ui::setMessageBoxResponder({});  // a real box
    startSim();
    command("set 4 0");  // one module
    command("mode batch");
    command("phase dry");
    command("set 179 18");  // unload in manual

    struct Measure {
        QElapsedTimer clock;
        std::int64_t frames0 = -1, frames1 = -1, clock0 = -1, clock1 = -1;
        int paints0 = 0, paints1 = 0;
        qint64 t0 = 0, t1 = 0, silenceAt = 0, lostAt = 0;
        bool boxSeen = false, latchedWhileOpen = false, done = false;
    } m;
    auto number = [&](const std::string& answer, const std::string& word) -> std::int64_t {
        const auto at = answer.find(word + " ");
        return at == std::string::npos ? -1 : std::stoll(answer.substr(at + word.size() + 1));
    };
    // Runs inside the box's own loop: that the driver runs at all shows the loop turns.
    PaintCounter paints;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const auto running = ui::PanelDialog::running();
        if (!app || running.isEmpty()) return;
        if (!m.boxSeen) {
            m.boxSeen = running.back()->title() == "CONTINUE?";
            m.clock.start();
            m.t0 = m.clock.elapsed();
            m.frames0 = number(ask("stats"), "frames");
            m.clock0 = number(ask("records 53"), "applied");
            line().client()->installEventFilter(&paints);
            m.paints0 = paints.paints;
            return;
        }
        if (m.frames1 < 0 && m.clock.elapsed() >= 7000) {
            m.t1 = m.clock.elapsed();
            m.frames1 = number(ask("stats"), "frames");
            m.clock1 = number(ask("records 53"), "applied");
            m.paints1 = paints.paints;
            m.latchedWhileOpen = picture().batchNoticeLatched() && running.size() == 1;
            ask("silence forever");
            m.silenceAt = m.clock.elapsed();
            return;
        }
        if (m.frames1 >= 0 && !m.lostAt && app->mainWindow()->window(WindowId::Warning)->isVisible() &&
            app->mainWindow()->window(WindowId::Warning)->title() == " CONNECTION TO DRYER LOST!") {
            m.lostAt = m.clock.elapsed();
            m.done = true;
            running.back()->done(static_cast<int>(ui::Answer::Ok));
        }
        if (m.clock.elapsed() > 30000) {
            m.done = true;
            running.back()->done(static_cast<int>(ui::Answer::Ok));
        }
    });
    driver.start();
    // The question opens from the picture's first paint after the first frame,
    // inside this start-up; the driver closes it once it has measured.
    startPanel();
    ASSERT_TRUE(runUntil([&] { return m.done; }, 45s));
    driver.stop();

    ASSERT_TRUE(m.boxSeen) << "the question was really shown";
    const double seconds = (m.t1 - m.t0) / 1000.0;
    const double interval = seconds * 1000.0 / static_cast<double>(m.frames1 - m.frames0);
    EXPECT_NEAR(interval, 350.0, 40.0) << "one frame every 350 ms while the box is open";
    EXPECT_NEAR(static_cast<double>(m.clock1 - m.clock0), seconds, 1.5) << "the clock command every second";
    EXPECT_GT(m.paints1 - m.paints0, static_cast<int>(seconds * 1000 / 175 * 0.7))
        << "the screen goes on repainting: the status line at every pace tick";
    EXPECT_TRUE(m.latchedWhileOpen) << "asked once while the condition holds";
    ASSERT_GT(m.lostAt, 0) << "the lost-connection view appeared with the box open";
    EXPECT_GT(m.lostAt - m.silenceAt, 8500);
    EXPECT_LT(m.lostAt - m.silenceAt, 13000);
}
