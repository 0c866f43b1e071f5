// The warning help dialog on the real main window, offscreen.

#include "panel_fixture.h"
#include "shell/warning_window.h"
#include "warnings/ui/warning_help_dialog.h"

#include <QImage>
#include <QListWidget>
#include <fstream>

using namespace pelarin;
using link::FieldId;
using warnings::WarningHelpDialog;

namespace {

// Plants help files on the fixture's disk, raises warnings through the link fields and reads back
// what the dialog shows. A picture or text has to be planted before the dialog looks for it,
// unless the test is about a missing one.
class WarningHelp : public test::PanelFixture {
protected:
    std::filesystem::path helpFolder() const { return options.disk / "WarningBitmaps"; }
    // The default size takes in the pixel that shownColour() reads; a smaller picture might not
    // reach it.
    void plantPicture(const std::string& name, QColor colour, QSize size = {120, 90})
    {
        std::filesystem::create_directories(helpFolder());
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((helpFolder() / name).string()), "BMP"));
    }
    void plantText(const std::string& name, std::string_view bytes)
    {
        std::filesystem::create_directories(helpFolder());
        // Writes the bytes as given, in binary and by length, so tests control each carriage
        // return and whether the last line has a line feed.
        std::ofstream(helpFolder() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    WarningHelpDialog& help() { return *main().warningHelp(); }
    QStringList lines()
    {
        QStringList out;
        for (int i = 0; i < help().textList()->count(); ++i) out << help().textList()->item(i)->text();
        return out;
    }
    // The colour drawn at the middle of the picture area's first 100 × 80 pixels.
    QColor shownColour() { return help().client()->grab().toImage().pixelColor(60, 40); }
    // Sets both ids before the one tick that acts on them, so the window never sees a new node
    // with an old warning. The pair 0/0 clears the warning.
    void raiseWarning(int node, int warning)
    {
        set(FieldId::ShutdownNodeId, node);
        set(FieldId::ShutdownWarningId, warning);
        app->fastTick();
    }
    // Returns only when the help has closed, so tests press it inside withModal() or arrange for
    // the dialog to close.
    void pressHelp() { click(main().warningWindow(), shell::kWarningHelpButton); }
};

}  // namespace

TEST_F(WarningHelp, TheHelpButtonShowsThePictureAndTextOfTheLiveWarning)
{
    plantPicture("NID_02_WARNING_ID_05.bmp", Qt::red);
    const std::string longLine(600, 'x');
    // Five pieces become four lines. The tab turns into four spaces, "C" ends at its carriage
    // return so "hidden" is dropped, 600 characters are cut to 500, the blank line stays as an
    // empty one, and the last piece is left out because no line feed ends it.
    plantText("NID_02_WARNING_ID_05.txt", "A\tB\r\nC\r hidden\r\n" + longLine + "\r\n\r\nlast line without a line feed");
    start();
    raiseWarning(6, 5);  // fan/heater #5 uses the files of #1
    ASSERT_TRUE(main().warningWindow()->isVisible());
    withModal([&] { pressHelp(); },
              [&] {
                  ASSERT_EQ(top(), &help());
                  EXPECT_EQ(help().title(), "Shutdown Help File - 34");
                  EXPECT_EQ(help().accessibleName(), "Shutdown Help File - 34");
                  // The selection keeps node 6 even though the picture and text come from node 2's
                  // files.
                  EXPECT_EQ(help().session().selection(), (warnings::WarningCode {6, 5}));
                  EXPECT_EQ(help().picture().size(), QSize(120, 90));
                  EXPECT_EQ(shownColour(), QColor(Qt::red));
                  EXPECT_EQ(help().client()->accessibleDescription(), "NID_02_WARNING_ID_05.bmp");
                  const QStringList shown = lines();
                  ASSERT_EQ(shown.size(), 4);
                  EXPECT_EQ(shown[0], "A    B");
                  EXPECT_EQ(shown[1], "C");
                  EXPECT_EQ(shown[2], QString(500, 'x')) << "a long line is cut at what a list line holds";
                  EXPECT_EQ(shown[3], "");
                  EXPECT_FALSE(help().openedFromHistory());
                  EXPECT_TRUE(ui::askedMessageBoxes().empty());
                  // Over the warning window, inside the panel.
                  EXPECT_TRUE(QRect(0, 0, 640, 480).contains(help().geometry()));
                  // Closes the dialog from inside its own run, which lets pressHelp() return.
                  click(&help(), warnings::kHelpCloseButton);
              });
    EXPECT_FALSE(help().isVisible());
}

TEST_F(WarningHelp, AMissingPictureIsAskedAboutFromTheEventLoopRetryThenCancel)
{
    start();
    raiseWarning(15, 3);
    // The caption begins with a blank, and the key here must have it too. Retry finds the picture
    // still missing and asks again; Cancel then closes the dialog.
    answers[" WARNING HELP FILE INFORMATION"] = {ui::Answer::Retry, ui::Answer::Cancel};
    // The question never runs inside the paint or the tick that found the
    // picture missing: the dialog is already running when it is asked.
    bool runningWhenAsked = true;
    // Joins the result of every question, so one asked too early leaves it false. It starts out
    // true, so the count of two below is what proves that questions were asked at all.
    onAsk = [&](const ui::MessageBoxRequest&) { runningWhenAsked = runningWhenAsked && help().isRunning(); };
    pressHelp();  // Cancel closes the dialog, so this returns
    EXPECT_TRUE(runningWhenAsked);
    ASSERT_EQ(ui::askedMessageBoxes().size(), 2u) << "asked again after Retry";
    const auto& asked = ui::askedMessageBoxes()[0];
    EXPECT_EQ(asked.text, "No help file available for this topic.");
    EXPECT_EQ(asked.buttons, ui::MbButtons::RetryCancel);
    EXPECT_EQ(asked.icon, ui::MbIcon::Information);
    EXPECT_FALSE(help().isVisible());
    // A missing text file asks nothing and shows this one line instead.
    EXPECT_EQ(lines(), QStringList {"NO TEXT FILE AVAILABLE."});
}

TEST_F(WarningHelp, RetryFindsAPictureCopiedMeanwhile)
{
    start();
    raiseWarning(15, 2);
    // The picture is copied while the question is up, so the search after Retry finds it.
    onAsk = [&](const ui::MessageBoxRequest&) { plantPicture("NID_15_WARNING_ID_02.bmp", Qt::blue); };
    answers[" WARNING HELP FILE INFORMATION"] = {ui::Answer::Retry};
    withModal([&] { pressHelp(); },
              [&] {
                  // The question comes from the event loop, so the loop has to turn before the
                  // checks can see its outcome.
                  test::pump(20);
                  EXPECT_EQ(ui::askedMessageBoxes().size(), 1u);
                  EXPECT_EQ(shownColour(), QColor(Qt::blue));
              });
}

TEST_F(WarningHelp, TheDoorAnimationFollowsTheWarningTheDialogShows)
{
    // One colour for each door picture, so a single pixel tells which frame is shown.
    const QColor frames[] {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) plantPicture("IMG_014" + std::to_string(i + 1) + ".bmp", frames[i]);
    plantPicture("NID_02_WARNING_ID_05.bmp", Qt::gray);
    start();

    // Opened from the history, no warning live: it animates all the same.
    withModal([&] { help().run({14, 5}, true, nullptr); },
              [&] {
                  QString seen;
                  // The colour is read before each tick, so the first letter is the frame shown on
                  // opening. Frames 0 to 2 give r, g, b, frames 3 to 6 hold y, and the eighth look
                  // is back at frame 0: "rgbyyyyr".
                  for (int tick = 0; tick < 8; ++tick) {
                      const QColor c = shownColour();
                      seen += c == QColor(Qt::red) ? 'r' : c == QColor(Qt::green) ? 'g' : c == QColor(Qt::blue) ? 'b' : 'y';
                      app->fastTick();
                  }
                  EXPECT_EQ(seen, "rgbyyyyr");
              });

    // The door warning live, but the dialog shows another: no animation.
    raiseWarning(14, 5);
    withModal([&] { help().run({2, 5}, true, nullptr); },
              [&] {
                  // Three ticks would have taken the door animation to its fourth picture, so gray
                  // shows that the selected warning decides and not the live one.
                  for (int tick = 0; tick < 3; ++tick) app->fastTick();
                  EXPECT_EQ(shownColour(), QColor(Qt::gray));
              });
}

TEST_F(WarningHelp, TheClearedWarningClosesOnlyAHelpOpenedFromTheWarningWindow)
{
    start();
    // With its picture in place the dialog asks no question, which could otherwise keep it open or
    // close it.
    plantPicture("NID_02_WARNING_ID_05.bmp", Qt::red);
    // Clears the warning from inside the dialog's run, then looks 100 ms
    // later whether the dialog is still running (and closes it if so).
    auto runAndClear = [&](const std::function<void()>& open) {
        bool stillRunning = false;
        QTimer clear;
        clear.setSingleShot(true);
        QObject::connect(&clear, &QTimer::timeout, [&] { raiseWarning(0, 0); });
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            // Notes the state first and then closes, as done() ends the run. If the dialog has
            // closed by itself, open() may return before this fires and stillRunning keeps its
            // false.
            stillRunning = help().isRunning();
            help().done(0);
        });
        // Both timers start before open(), which blocks until the dialog ends; they fire from the
        // dialog's own event loop.
        clear.start(0);
        look.start(100);
        open();
        return stillRunning;
    };
    raiseWarning(2, 5);
    EXPECT_FALSE(runAndClear([&] { pressHelp(); })) << "opened from the warning window: closed with it";
    EXPECT_FALSE(main().warningWindow()->isVisible());

    raiseWarning(2, 5);
    // The same warning is cleared in the same way, but the help is marked as opened from the
    // history, so it must still be running when the second timer looks.
    EXPECT_TRUE(runAndClear([&] { help().run({2, 5}, true, main().warningWindow()); })) << "opened from the history: it stays";
}

TEST_F(WarningHelp, OnlyOneHelpDialogAtATime)
{
    plantPicture("NID_02_WARNING_ID_05.bmp", Qt::red);
    start();
    raiseWarning(2, 5);
    withModal([&] { pressHelp(); },
              [&] {
                  // A second run() while one is active must neither nest nor take over: one dialog
                  // stays running, and it still shows 2/5 and not the door warning asked for here.
                  help().run({14, 5}, true, nullptr);  // returns at once
                  EXPECT_EQ(ui::PanelDialog::running().size(), 1);
                  EXPECT_EQ(help().session().selection(), (warnings::WarningCode {2, 5}));
              });
}
