// The panel program's parts in this process (offscreen), its link on a
// dryer-sim child over a pseudo-terminal. These wait in real time where the
// timing is the point: the 10-second loss, the log sample intervals.

#include "link/field_table.h"
#include "logging/log_sampler.h"
#include "platform/file_times.h"
#include "panel_on_sim.h"
#include "qt_app_fixture.h"
#include "shell/defaults_dialog.h"
#include "shell/main_window.h"
#include "shell/view_selection_window.h"
#include "shell/panel_app.h"
#include "shell/warning_window.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "warnings/shutdown_history.h"
#include "warnings/warning_catalogue.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;
using link::WindowId;

namespace {

class PanelOnSim : public test::PanelOnSimTest {
protected:
    // With a modal run open (opened by `open`, seen by `isOpen`), every timer
    // and the link keep their pace: frames every 350 ms, SetClock every
    // second, and a silent dryer is still seen as lost after ten seconds.
    // `close` then ends the run.
    void expectTimersRunWhileOpen(const std::function<void()>& open, const std::function<bool()>& isOpen,
                                  const std::function<void()>& close)
    {
        // `open` may return only after the modal run has ended, so the checks cannot simply follow
        // it. They sit in a timer callback that is started before `open` and fires inside the
        // dialog's own event loop. `checked` is set and the timer stopped before anything pumps
        // events, because the pumping below would otherwise let the callback enter itself again.
        bool checked = false;
        QTimer poll;
        poll.callOnTimeout([&] {
            if (!isOpen() || checked) return;
            checked = true;
            poll.stop();
            // Inside the dialog's own loop from here on.
            const long frames = simFigure("stats", "frames");
            // Both counters are running totals of the simulator, so they are read before and after
            // the six seconds and only the differences count. Offset 53 is the SetClock record.
            const long clocks = simFigure("records 53", "applied");
            QElapsedTimer t;
            t.start();
            test::pump(6000);
            const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
            const long frameCount = simFigure("stats", "frames") - frames;
            const long clockCount = simFigure("records 53", "applied") - clocks;
            // Over 6.0 s the limits are 17 - 3 = 14 frames and 6 - 2 = 4 clock records; the slack
            // absorbs the edges of the interval and a loaded machine.
            EXPECT_GE(frameCount, static_cast<long>(seconds / 0.35) - 3) << "a frame every 350 ms";
            EXPECT_GE(clockCount, static_cast<long>(seconds) - 2) << "SetClock every second";
            command("silence forever");
            QElapsedTimer lost;
            lost.start();
            EXPECT_TRUE(runUntil([&] { return shown(WindowId::Warning) && app->linkState().isLost(); }, 13s))
                << "the lost view appears while the dialog is open";
            EXPECT_GT(lost.elapsed(), 8500);
            // The lost view must come up beside the dialog without closing it. The callers'
            // `isOpen` also asks for exactly one running dialog, so a second one opened by the
            // loss would fail here.
            EXPECT_TRUE(isOpen());
            close();
        });
        poll.start(20);
        open();
        // When `open` returns at once, as it does if the dialog comes up later, this wait is what
        // lets the timer run. The 40 s cover the six seconds of counting and up to 13 s until the
        // loss.
        ASSERT_TRUE(runUntil([&] { return checked && !isOpen(); }, 40s));
    }
};

}  // namespace

TEST_F(PanelOnSim, SwitchingTheDryerToBatchRearrangesTheMainScreen)
{
    startSim();
    startPanel();
    // A non-zero value in either field is the sign that a frame from the dryer has reached the
    // shadow; the window checks mean nothing before that.
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) != 0 || shadow(FieldId::PlenumSetpoint1) != 0; }, 5s));
    EXPECT_TRUE(shown(WindowId::AverageValues));
    command("mode batch");
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::BatchDrying); }, 3s));
    EXPECT_FALSE(shown(WindowId::AverageValues));
    // The custom view belongs to both modes; only the average values and the batch window change
    // places.
    EXPECT_TRUE(shown(WindowId::CustomView));
    command("mode continuous");
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::AverageValues); }, 3s));
    EXPECT_FALSE(shown(WindowId::BatchDrying));
}

TEST_F(PanelOnSim, SilenceShowsTheConnectionLostViewAndTheFirstFrameHidesIt)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint1) != 0; }, 5s));
    command("silence forever");
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::Warning); }, 13s));
    // The lower limit proves that the view waited for the countdown. Together with the 13 s above,
    // the loss has to show between 8.5 and 13 s after the silence began.
    EXPECT_GT(t.elapsed(), 8500);
    auto* warning = app->mainWindow()->window(WindowId::Warning);
    // The caption is set by the paint that follows the show.
    EXPECT_TRUE(runUntil([&] { return warning->title() == " CONNECTION TO DRYER LOST!"; }, 1s)) << warning->title().toStdString();

    const auto* ww = app->mainWindow()->warningWindow();
    // The step is compared with a value taken now, not with a fixed one, because the animation has
    // already been running for an unknown number of steps.
    const auto step = ww->animation().step;
    ASSERT_TRUE(runUntil([&] { return ww->animation().step != step; }, 2s)) << "the block moves";

    command("resume");
    ASSERT_TRUE(runUntil([&] { return !app->linkState().isLost(); }, 6s)) << "the reconnect frame brings the link back";
    QElapsedTimer hide;
    hide.start();
    ASSERT_TRUE(runUntil([&] { return !shown(WindowId::Warning); }, 1s));
    // The rule runs on every 100 ms tick (the periodic-task tests show it hides
    // at the first); in real time a loaded machine may add a tick or two.
    EXPECT_LE(hide.elapsed(), 500);
}

TEST_F(PanelOnSim, ShutdownWarningsAreRecordedByTheHoldOffRuleAndSurviveARestart)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint1) != 0; }, 5s));
    // A second reader on the same folders as the panel: it counts what the panel has stored on
    // disk, not what the panel holds in memory, and so can outlive the panel below.
    const warnings::ShutdownHistory history(platform::CePaths(options.disk, options.usb), platform::localNow);
    auto count = [&] { return history.recordCount().count; };
    // Every change of the warning is awaited in the shadow before the next command. Otherwise a
    // short-lived state, such as the clear between two equal warnings, could be overwritten before
    // a frame carried it, and the panel would never see a change.
    auto seen = [&](int node, int warning) {
        return runUntil([&] { return shadow(FieldId::ShutdownNodeId) == node && shadow(FieldId::ShutdownWarningId) == warning; }, 3s);
    };

    command("warn 15 2");
    ASSERT_TRUE(seen(15, 2));
    command("warn clear");
    ASSERT_TRUE(seen(0, 0));
    command("warn 15 2");
    ASSERT_TRUE(seen(15, 2));
    ASSERT_TRUE(runUntil([&] { return count() >= 1; }, 3s));
    // The first record may be there before a wrong second one would be, so the test waits a little
    // longer before it counts exactly one.
    test::pump(500);
    EXPECT_EQ(count(), 1u) << "the same warning within 100 seconds is recorded once";

    // Warning 3 differs from the one before it and is recorded at once. The 2 that follows is
    // recorded too, although the first 2 is less than 100 seconds old: the hold-off does not cover
    // a warning that returns after a different one. That makes three records.
    command("warn 15 3");
    ASSERT_TRUE(seen(15, 3));
    command("warn 15 2");
    ASSERT_TRUE(seen(15, 2));
    ASSERT_TRUE(runUntil([&] { return count() == 3; }, 3s)) << count();

    command("warn clear");
    ASSERT_TRUE(seen(0, 0));
    command("set 186 3");  // a node id without a warning number
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::ShutdownNodeId) == 3; }, 3s));
    test::pump(500);
    EXPECT_EQ(count(), 3u);

    const auto records = history.readRecords(warnings::SortOrder::ByTime).records;
    ASSERT_EQ(records.size(), 3u);
    // All three records come from node 15, so this holds whichever of them the sort puts first.
    EXPECT_EQ(records[0].nodeName, warnings::nodeName(15));

    // The old panel is destroyed before the new one starts, so the two never share the port and
    // the data folder. The dryer still reports node 3 without a warning number, which gives the
    // new panel nothing to add to the three records.
    app.reset();
    startPanel();
    EXPECT_EQ(count(), 3u) << "the records survive a restart";
}

TEST_F(PanelOnSim, TheThreeLogsHoldTheBytesTheDryerSent)
{
    // A plain frame image with fixed values, so the records can be checked byte by byte.
    startSim({"--plain"});
    command("set 189 0x00 0x9B 0x00 0xC8");  // MoistureOut 15.5 %, MoistureIn 20.0 %
    command("set 193 0x03 0x20 0x02 0x58");  // sensor temperatures 80.0 and 60.0 F
    command("set 184 0 0 0");                // grain temperature A shown
    command("set 93 0x6E 0x00");             // GrainTempA 110 F
    command("set 197 0x01 0x2C");            // MeterRollRpm
    command("set 245 57");                   // MeterRollSpeedPercent
    command("set 289 1");                    // long-term logging on
    command("set 171 0x40");                 // unloading
    startPanel();
    // All values were set before the panel started, so the frame that brings 0x40 carries the
    // whole image, and no record can hold a half-set one.
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::LoadUnloadFlags) == 0x40; }, 5s));

    const auto graphDir = options.disk / "GraphDataLog";
    auto graphRecords = [&] {
        std::uintmax_t total = 0;
        for (const auto& f : platform::listInCreationOrder(graphDir)) total += f.size;
        // A graph record is 18 bytes. The integer division leaves out one that is only partly
        // written.
        return total / 18;
    };
    ASSERT_TRUE(runUntil([&] { return graphRecords() >= 1; }, 16s));

    auto readAll = [](const std::filesystem::path& dir) {
        std::vector<std::uint8_t> bytes;
        // Files are joined in creation order, so the first bytes of the result belong to the
        // oldest record.
        for (const auto& f : platform::listInCreationOrder(dir)) {
            std::ifstream in(f.path, std::ios::binary);
            bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    };
    const auto graph = readAll(graphDir);
    ASSERT_GE(graph.size(), 18u);
    // Six words, high byte first: 110 F, 600 (60.0 F), 200 (20.0 %), 800 (80.0 F), 155 (15.5 %)
    // and 57 % roll speed. The two sensor temperatures stand in the opposite order to the frame,
    // where 80.0 comes first. The remaining six bytes of a record are not compared.
    const std::vector<std::uint8_t> expectedTrend {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x00, 57};
    EXPECT_EQ(std::vector<std::uint8_t>(graph.begin(), graph.begin() + 12), expectedTrend);

    // There is no wait here: the first short-term record has to be on disk by the time the first
    // graph record is.
    const auto shortLog = readAll(options.disk / "ShortTermDataLog");
    ASSERT_GE(shortLog.size(), 18u);
    EXPECT_EQ(std::vector<std::uint8_t>(shortLog.begin(), shortLog.begin() + 12), expectedTrend);

    const auto dayFile = options.disk / "DataLog" / "LongTermDataLog.dat";
    // exists is asked first because file_size throws for a missing file. Sixteen bytes are one
    // whole long-term record.
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(dayFile) && std::filesystem::file_size(dayFile) >= 16; }, 6s))
        << "the second long-term sample comes 12 s after the first";
    std::ifstream day(dayFile, std::ios::binary);
    const std::vector<std::uint8_t> dayLog((std::istreambuf_iterator<char>(day)), {});
    // The first five words equal those of the trend record; the sixth is the roll's RPM, 0x012C =
    // 300, in place of its speed in percent.
    const std::vector<std::uint8_t> expectedDay {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x01, 0x2C};
    EXPECT_EQ(std::vector<std::uint8_t>(dayLog.begin(), dayLog.begin() + 12), expectedDay);
}

TEST_F(PanelOnSim, AReloadQuestionLeftOpenStopsNoTimer)
{
    ui::setMessageBoxResponder({});  // the real question, left open
    startSim();
    startPanel();
    command("mode batch");
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::BatchDrying); }, 5s));
    auto* cool = ui::findControlAs<QAbstractButton>(app->mainWindow()->window(WindowId::BatchDrying), shell::kBatchCool);
    ASSERT_NE(cool, nullptr);
    auto question = [] {
        const auto open = ui::PanelDialog::running();
        return open.size() == 1 && open.front()->title() == "RELOAD TIMER REQUEST";
    };
    // Holding the button down raises the question, so setDown is used and not click. On closing,
    // the button is let go before No is pressed, so it is no longer held when the question ends.
    expectTimersRunWhileOpen([&] { cool->setDown(true); }, question, [&] {
        cool->setDown(false);
        ui::findControlAs<QAbstractButton>(ui::PanelDialog::running().front(), static_cast<int>(ui::Answer::No))->click();
    });
}

TEST_F(PanelOnSim, TheDefaultsDialogLeftOpenStopsNoTimer)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint1) != 0; }, 5s));
    auto dialog = [] {
        const auto open = ui::PanelDialog::running();
        return open.size() == 1 && open.front()->title() == "Please turn off DEFAULTS dipswitch! - 33";
    };
    // Nothing in the test opens this dialog directly: the command changes what the dryer reports,
    // and the panel reacts to the frame that carries it. EXIT must also leave the dismissed flag
    // at 1, which is checked afterwards.
    expectTimersRunWhileOpen([&] { command("defaults on"); }, dialog, [&] {
        ui::findControlAs<QAbstractButton>(ui::PanelDialog::running().front(), shell::kDefaultsExitButton)->click();
    });
    EXPECT_EQ(app->state().panel.defaultsWarningDismissed.load(), 1);
}

TEST_F(PanelOnSim, TheBatchRefusalOfTheGraphStaysOnTopWhenTheDryerEchoesTheViewBit)
{
    ui::setMessageBoxResponder({});
    startSim();
    startPanel();
    command("mode batch");
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::BatchDrying); }, 5s));
    auto& main = *app->mainWindow();
    main.command(shell::kCmdView);
    auto* view = main.window(WindowId::ViewSelection);
    // The click goes to the main window at the target's position, so Qt picks the widget that lies
    // on top there. Calling click() on the button would work even under another window and would
    // miss the very thing this test checks. mapTo needs the target to be a descendant of the main
    // window.
    auto touch = [&](QWidget* target) {
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, target->mapTo(&main, target->rect().center()));
    };
    bool touched = false;
    QTimer poll;
    // The touch on the graph button may not return until the box is closed, so OK has to be
    // pressed from a timer. `touched` and the stop keep the callback from running twice while it
    // pumps events.
    poll.callOnTimeout([&] {
        const auto open = ui::PanelDialog::running();
        if (touched || open.size() != 1) return;
        touched = true;
        poll.stop();
        // The box must still be up when the dryer's echo sets bit 0x40, since the main screen's
        // reaction to that bit is what could cover it. Only then is OK touched.
        EXPECT_TRUE(runUntil([&] { return (shadow(FieldId::ViewAndSelectFlags) & 0x40) != 0; }, 5s)) << "the echo";
        test::pump(300);  // the hand-over re-arranges the main screen
        touch(ui::findControl(open.front(), static_cast<int>(ui::Answer::Ok)));
    });
    poll.start(20);
    touch(ui::findControl(view, shell::kViewGraph));
    ASSERT_TRUE(runUntil([&] { return touched && ui::PanelDialog::running().empty(); }, 10s)) << "OK closed the box";
    EXPECT_TRUE(shown(WindowId::BatchDrying));
    // The refusal leaves the view selection window open. Touching its EXIT shows that it lies on
    // top again and takes input after the box has gone.
    ASSERT_TRUE(view->isVisible());
    touch(ui::findControl(view, shell::kViewExit));
    EXPECT_FALSE(view->isVisible()) << "the view selection window's EXIT works";
}

TEST_F(PanelOnSim, ASerialDeviceThatGoesAwayAndComesBackAtTheSamePathResumesTheLink)
{
    startSim();
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint1) != 0; }, 5s));
    // The adapter is pulled: the far end of the pseudo-terminal closes and its path goes.
    sim->terminate();
    // The old simulator must have ended before the new one is started, so that the path can pass
    // to the new device. The panel is not restarted in between.
    sim->wait(5s);
    ASSERT_TRUE(runUntil([&] { return shown(WindowId::Warning); }, 13s));
    EXPECT_EQ(app->mainWindow()->window(WindowId::Warning)->title(), " CONNECTION TO DRYER LOST!");
    // Plugged in again: a new device behind the same path.
    startSim();
    EXPECT_TRUE(runUntil([&] { return !app->linkState().isLost(); }, 10s)) << "the panel opens the path again by itself";
    EXPECT_TRUE(runUntil([&] { return !shown(WindowId::Warning); }, 2s));
}

TEST(ShutdownHistoryExport, AnEmptyStoreExportsAnEmptyFile)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "usb");
    const warnings::ShutdownHistory history(platform::CePaths(dir / "disk", dir / "usb"), platform::localNow);
    std::filesystem::create_directories(dir / "disk");
    ASSERT_TRUE(history.ensureHistoryDatabase().ok());
    ASSERT_TRUE(history.exportToUsb().ok());
    // file_size throws for a missing file, so this also proves that the export wrote a file
    // although there was no record to put in it.
    EXPECT_EQ(std::filesystem::file_size(dir / "usb" / "DryerShutdownHistory.txt"), 0u);
}
