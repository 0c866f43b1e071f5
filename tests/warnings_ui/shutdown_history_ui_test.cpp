// The shutdown history screen on the real main window, offscreen.

#include "panel_fixture.h"
#include "shell/view_selection_window.h"
#include "warnings/shutdown_history.h"
#include "warnings/ui/shutdown_history_dialog.h"
#include "warnings/ui/warning_help_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

using namespace pelarin;
using namespace pelarin::warnings;

namespace {

// Puts five records on the disk before the window starts, then works the screen by its keys. The
// screen is modal, so a test passes its checks to openHistory() as a function that runs while the
// screen is open. Rows are read from the list, the stored count from the disk.
class HistoryScreen : public test::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The clock given here does not affect the rows, because each record below is written with
        // its own time.
        const ShutdownHistory history(platform::CePaths(options.disk, options.usb), platform::localNow);
        // (node, warning) at 2026-03-day hour:05
        const struct {
            // The days are out of order on purpose: stored as 3, 1, 2, 4, 5, the records can't
            // come out sorted just by being read in the order they were written.
            int node, warning, day, hour;
        } records[] {{14, 5, 3, 9}, {2, 1, 1, 22}, {15, 2, 2, 6}, {9, 0, 4, 13}, {0, 0, 5, 7}};
        // The 0 after the day stands for the day of the week, which is not used.
        for (const auto& r : records) ASSERT_TRUE(history.recordShutdown(r.node, r.warning, {2026, 3, r.day, 0, r.hour, 5, 0}).ok());
    }

    ShutdownHistoryDialog& screen() { return *main().shutdownHistory(); }
    // Takes the operator's way in: the View command, then the history key of the view selection
    // window. The second function runs once the screen is up.
    void openHistory(const std::function<void()>& inside)
    {
        withModal(
            [&] {
                main().command(shell::kCmdView);
                click(main().window(link::WindowId::ViewSelection), shell::kViewHistory);
            },
            inside);
    }
    // Each row as "text|node|date|time", top first.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        QTreeWidget* list = screen().list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" + item->text(3)).toStdString());
        }
        return out;
    }
    // One character for each indicator, in the order warning, time, node, with x for a checked
    // one: ".x." means sorted by time.
    std::string checked()
    {
        std::string out;
        for (int id : {kHistorySortedByWarning, kHistorySortedByTime, kHistorySortedByNode})
            out += ui::findControlAs<QCheckBox>(&screen(), id)->isChecked() ? 'x' : '.';
        return out;
    }
    std::string exported()
    {
        // Opened in binary so that a carriage return in the file would reach the test unchanged. A
        // missing file gives an empty string.
        std::ifstream in(options.usb / "DryerShutdownHistory.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::uint64_t stored()
    {
        // Counts through a new history on the same folder, so the answer comes from the store and
        // not from what the list shows.
        return ShutdownHistory(platform::CePaths(options.disk, options.usb), platform::localNow).recordCount().count;
    }
    QAbstractButton* exitKey() { return ui::findControlAs<QAbstractButton>(&screen(), kHistoryExit); }
    // Holds EXIT down for `seconds` ticks of the one-second timer, then lets go.
    void holdExit(int seconds)
    {
        QTest::mousePress(exitKey(), Qt::LeftButton);
        // The ticks are called directly, so five seconds of holding take no real time.
        for (int s = 0; s < seconds; ++s) app->secondTick();
        QTest::mouseRelease(exitKey(), Qt::LeftButton);
    }

    // The expected rows in the form rows() gives. Hour 9 reads 9:05 AM and hour 22 reads 10:05 PM;
    // the place holder has two bars in a row because node 0 has no name.
    const std::string door = "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED|MAIN I/O|Mar 03, 2026|9:05 AM";
    const std::string fan = "0201 - FAN #1 MOTOR OVERLOAD|FAN/HEATER #1|Mar 01, 2026|10:05 PM";
    const std::string time = "0F02 - MAX DRYING TIME EXCEEDED|MOISTURE CONT|Mar 02, 2026|6:05 AM";
    const std::string iface = "0900 - BEGIN FH #2 INTERFACE WARNINGS|FAN/HEATER INT #2|Mar 04, 2026|1:05 PM";
    const std::string place = "PLACE HOLDER MESSAGE||Mar 05, 2026|7:05 AM";
};

}  // namespace

TEST_F(HistoryScreen, OpensNewestFirstAndSortsThreeWays)
{
    start();
    openHistory([&] {
        ASSERT_EQ(top(), &screen());
        EXPECT_EQ(screen().title(), "Shutdown History -29");
        EXPECT_FALSE(main().window(link::WindowId::ViewSelection)->isVisible());
        EXPECT_EQ(rows(), (std::vector {place, iface, door, time, fan}));
        EXPECT_EQ(checked(), ".x.");
        struct Case {
            int button;
            // Sorted by warning, the place holder comes first although its code is 0/0. That fits
            // a reversed order of the texts, where P ranks above the digits of "0F02".
            std::vector<std::string> rows;
            std::string checked;
        } cases[] = {
            // Highest code first; node names in reverse order ("FAN/HEATER INT" after
            // "FAN/HEATER #", the empty name of node 0 last).
            {kHistorySortByWarning, {place, time, door, iface, fan}, "x.."},
            {kHistorySortByNode, {time, door, iface, fan, place}, "..x"},
            {kHistorySortByTime, {place, iface, door, time, fan}, ".x."},
        };
        for (const auto& c : cases) {
            click(&screen(), c.button);
            EXPECT_EQ(rows(), c.rows) << c.button;
            EXPECT_EQ(checked(), c.checked) << c.button;
        }
        // The indicators are the program's: a touch changes nothing.
        click(&screen(), kHistorySortedByWarning);
        EXPECT_EQ(checked(), ".x.");
        // The clear key is there but hidden; the history is cleared by holding EXIT.
        EXPECT_FALSE(ui::findControl(&screen(), kHistoryClear)->isVisible());
    });
}

// A row is seen whole: the four columns fit inside the list, and the date,
// time and node of every row are shown without being cut.
TEST_F(HistoryScreen, EveryRowFitsTheListWithItsDateAndTimeWhole)
{
    start();
    openHistory([&] {
        QTreeWidget* list = screen().list();
        const QFontMetrics fm(list->font());
        int total = 0;
        for (int c = 0; c < 4; ++c) total += list->columnWidth(c);
        // The viewport is the inner area without frame and scroll bars, so columns within its
        // width need no sideways scrolling.
        EXPECT_LE(total, list->viewport()->width());
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // Starts at column 1: the warning text in column 0 is not held to this rule.
            for (int c = 1; c < 4; ++c) {
                EXPECT_LT(fm.horizontalAdvance(item->text(c)), list->columnWidth(c)) << item->text(c).toStdString();
            }
        }
    });
}

TEST_F(HistoryScreen, ExportsOldestFirstAfterAskingForTheDrive)
{
    start();
    // No drive: asked to insert one; it is plugged in before Retry.
    answers["USB FLASH CARD NOT PRESENT"] = {ui::Answer::Retry};
    // Answers are looked up by the caption of the box, so a changed caption would leave its
    // question without the planned answer.
    answers["SHUTDOWN HISTORY TO USB FLASH CARD"] = {ui::Answer::Yes};
    // Runs when a box is asked. Making the folder at that moment stands for plugging in the drive,
    // so the Retry that follows finds it.
    onAsk = [&](const ui::MessageBoxRequest& r) {
        if (r.caption == "USB FLASH CARD NOT PRESENT") std::filesystem::create_directories(options.usb);
    };
    openHistory([&] { click(&screen(), kHistoryCopyToUsb); });
    // The drive is checked first; the question about copying comes only once there is one.
    EXPECT_EQ(captionsAsked(), (std::vector<std::string> {"USB FLASH CARD NOT PRESENT", "SHUTDOWN HISTORY TO USB FLASH CARD"}));
    EXPECT_EQ(ui::askedMessageBoxes()[0].text, "Please insert flash card into USB port.");
    EXPECT_EQ(ui::askedMessageBoxes()[0].buttons, ui::MbButtons::RetryCancel);
    EXPECT_EQ(ui::askedMessageBoxes()[1].text,
              "Copy dryer shutdown history to USB flash card as file \"DryerShutdownHistory.txt\".");
    EXPECT_EQ(ui::askedMessageBoxes()[1].buttons, ui::MbButtons::YesNoCancel);

    std::istringstream lines(exported());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // The file runs oldest first although the screen was showing the newest on top. Each field
    // ends with a semicolon, the last one too, so the nameless node of the place holder leaves two
    // together.
    EXPECT_EQ(got, (std::vector<std::string> {
                       "0201 - FAN #1 MOTOR OVERLOAD;FAN/HEATER #1;Mar 01, 2026;10:05 PM;",
                       "0F02 - MAX DRYING TIME EXCEEDED;MOISTURE CONT;Mar 02, 2026;6:05 AM;",
                       "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED;MAIN I/O;Mar 03, 2026;9:05 AM;",
                       "0900 - BEGIN FH #2 INTERFACE WARNINGS;FAN/HEATER INT #2;Mar 04, 2026;1:05 PM;",
                       "PLACE HOLDER MESSAGE;;Mar 05, 2026;7:05 AM;",
                   }));
    // Lines end with a line feed alone.
    EXPECT_EQ(exported().find('\r'), std::string::npos);
}

TEST_F(HistoryScreen, OnlyYesExportsAndAFailedExportIsTold)
{
    // With the folder in place from the start, the question about a missing drive doesn't come up
    // and the counts below hold only the copy boxes.
    std::filesystem::create_directories(options.usb);
    start();
    // Used in turn: the first press of the copy key gets No, the second gets Yes.
    answers["SHUTDOWN HISTORY TO USB FLASH CARD"] = {ui::Answer::No, ui::Answer::Yes};
    std::filesystem::create_directory(options.usb / "DryerShutdownHistory.txt");  // cannot be replaced
    openHistory([&] {
        click(&screen(), kHistoryCopyToUsb);
        EXPECT_EQ(ui::askedMessageBoxes().size(), 1u);
        click(&screen(), kHistoryCopyToUsb);
        test::pump(20);  // the failure is told from the event loop
    });
    // Two copy questions and one message about the failure.
    ASSERT_EQ(ui::askedMessageBoxes().size(), 3u);
    const auto& told = ui::askedMessageBoxes()[2];
    EXPECT_EQ(told.caption, "SHUTDOWN HISTORY TO USB FLASH CARD");
    // Only the start is compared, leaving open what follows the colon.
    EXPECT_TRUE(told.text.startsWith("Could not create \"DryerShutdownHistory.txt\" on the USB flash card: ")) << told.text.toStdString();
    EXPECT_EQ(told.icon, ui::MbIcon::Error);
}

TEST_F(HistoryScreen, HoldingExitFiveSecondsAsksToClearAndOnlyYesClears)
{
    start();
    openHistory([&] {
        // No answer has been set for this question yet, and the checks below expect that to count
        // as No. Letting go after the full five ticks must not leave the screen either.
        holdExit(5);
        // No: the screen stays, the history is whole.
        ASSERT_EQ(captionsAsked(), std::vector<std::string> {"CLEARING SHUTDOWN HISTORY!"});
        EXPECT_EQ(ui::askedMessageBoxes()[0].text, "Are you sure you want to clear the Shutdown History?");
        EXPECT_EQ(ui::askedMessageBoxes()[0].buttons, ui::MbButtons::YesNo);
        EXPECT_TRUE(screen().isRunning());
        EXPECT_EQ(rows().size(), 5u);
        EXPECT_EQ(stored(), 5u);

        answers["CLEARING SHUTDOWN HISTORY!"] = {ui::Answer::Yes};
        // Sorts by warning first, so that finding ".x." after the clear shows that clearing goes
        // back to sorting by time.
        click(&screen(), kHistorySortByWarning);
        holdExit(5);
        EXPECT_TRUE(screen().isRunning());
        EXPECT_TRUE(rows().empty());
        EXPECT_EQ(checked(), ".x.");
        EXPECT_EQ(stored(), 0u);
    });
}

TEST_F(HistoryScreen, ExitHeldTooBrieflyJustLeaves)
{
    start();
    bool closedByExit = false;
    QTimer press;
    press.setSingleShot(true);
    // Four ticks are one short of the five that bring up the clear question, so letting go acts as
    // a plain EXIT.
    QObject::connect(&press, &QTimer::timeout, [&] { holdExit(4); });
    QTimer look;
    look.setSingleShot(true);
    // A fallback: if the short press does not close the screen, this does so after 500 ms and the
    // test fails instead of hanging.
    QObject::connect(&look, &QTimer::timeout, [&] { screen().done(0); });
    press.start(0);
    look.start(500);
    // Does not return until the screen closes, so both timers have to be started before it.
    main().openHistory();
    // A timer still active has not fired, which means the key closed the screen and not the
    // fallback.
    closedByExit = look.isActive();
    EXPECT_TRUE(closedByExit);
    EXPECT_TRUE(ui::askedMessageBoxes().empty());
    EXPECT_EQ(stored(), 5u);
}

TEST_F(HistoryScreen, ShowHelpFileOpensTheHelpOfTheSelectedRow)
{
    start();
    openHistory([&] {
        // Nothing is selected when the screen opens, so the key asks for a selection and opens no
        // help.
        click(&screen(), kHistoryShowHelp);
        ASSERT_EQ(captionsAsked(), std::vector<std::string> {"NO ITEM SELECTED"});
        EXPECT_EQ(ui::askedMessageBoxes()[0].text, "Select an item, then press \"Show Help File\".");
        EXPECT_EQ(ui::askedMessageBoxes()[0].buttons, ui::MbButtons::OkCancel);

        // Counted from the top with the newest first: place holder, interface, door.
        screen().list()->setCurrentItem(screen().list()->topLevelItem(2));  // the door
        // The help opens as a second modal dialog over the history, which keeps running and is
        // checked again once the help is closed.
        withModal([&] { click(&screen(), kHistoryShowHelp); },
                  [&] {
                      WarningHelpDialog* help = main().warningHelp();
                      EXPECT_EQ(top(), help);
                      EXPECT_EQ(help->session().selection(), (WarningCode {14, 5}));
                      EXPECT_TRUE(help->openedFromHistory());
                  });
        EXPECT_TRUE(screen().isRunning());

        // The place holder names node 0, warning 0.
        screen().list()->setCurrentItem(screen().list()->topLevelItem(0));
        withModal([&] { click(&screen(), kHistoryShowHelp); },
                  [&] { EXPECT_EQ(main().warningHelp()->session().selection(), (WarningCode {0, 0})); });
    });
}
