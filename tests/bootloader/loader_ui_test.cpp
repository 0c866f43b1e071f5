// BootLoader's screens on the offscreen platform, its loader answered in
// process by a simulated node network; the tests tick the 50 ms timer's work
// by hand.

#include "bootloader/ui/bootloader_app.h"
#include "bootloader/upload_pace.h"
#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_window.h"
#include "bootloader/ui/scan_dialog.h"
#include "bootloader/ui/select_dialog.h"
#include "bootloader/ui/splash_dialog.h"
#include "bootloader/ui/upload_dialog.h"
#include "bootloader/ui/warning_list_dialog.h"
#include "demo_set.h"
#include "loader_network.h"
#include "loader_test_support.h"
#include "loader_ui_support.h"
#include "qt_app_fixture.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sstream>

using namespace pelarin;
using namespace pelarin::bootloader;
using namespace pelarin::bootloader::ui;
using pelarin::test::click;
using pelarin::test::listLines;
using pelarin::test::ModalDriver;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSet = "VAV_IROVO_D042";

// Runs a BootLoaderApp against a simulated network: what the loader writes goes through FakePort
// to network.answer(), and the answer is queued for the loader's next read. The tests move the
// loader on with ticks, and message boxes get `answer` at once instead of waiting for an operator.
// The usual order is writeSet(), startApp(), scan(), choose() and then the upload, because the
// scan enables SELECT PROGRAM and the choice enables START UPLOAD.
class LoaderUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before the first widget is made.
        test::qtApp();
        // `answer` is read when a box is asked, so a test can change it between two questions.
        pelarin::ui::setMessageBoxResponder([this](const pelarin::ui::MessageBoxRequest&) { return answer; });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        // Nothing is created under this name, so opening it fails; the loader talks through the
        // port attached in startApp().
        options.port = (dir / "no-port").string();
        fs::create_directories(options.disk);
    }
    void TearDown() override
    {
        // Ends the app while the port and network it uses still exist, and then drops the
        // responder, which holds `this`.
        app.reset();
        pelarin::ui::setMessageBoxResponder({});
    }

    // Small files, so that a run takes few ticks.
    void writeSet(const std::vector<std::string>& omit = {})
    {
        // `omit` names files the set is to lack, for the tests of missing program files and failed
        // copies.
        demoset::SetOptions set;
        set.disk = options.disk;
        set.name = kSet;
        set.omit = omit;
        set.hexFiles = {{"DI.HEX", 700, 0, 1}, {"FH.HEX", 300, 0, 2}, {"MI.HEX", 520, 0x100, 3}, {"MC.HEX", 256, 0, 4}};
        std::string error;
        ASSERT_TRUE(demoset::writeSet(set, error)) << error;
    }

    // `positional` carries the start reason word, if there is one. In the tests below the first
    // flag of `how` has start() open the configured port and the third shows the splash; both are
    // off by default.
    void startApp(std::vector<std::string> positional = {}, BootLoaderApp::StartOptions how = {false, false, false})
    {
        options.positional = std::move(positional);
        app = std::make_unique<BootLoaderApp>(options);
        app->setQuit([this] { ++quits; });
        app->start(how);
        // Attached after start(), so the loader ends up with the in-process port whatever start()
        // did about the configured one.
        app->loader().attachPort(&port);
    }

    void sim(const std::string& line)
    {
        std::ostringstream out;
        ASSERT_TRUE(network.handle(dryersim::splitWords(line), out));
        // rfind() from position 0 can match only at the very start, so the simulator's reply must
        // begin with "ok"; otherwise the whole reply is shown.
        ASSERT_EQ(out.str().rfind("ok", 0), 0u) << out.str();
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) app->tick();
    }
    bool tickUntil(const std::function<bool()>& done, int limit = 20000)
    {
        // The condition is checked before each tick, so one that already holds costs no tick. The
        // limit ends a wait that would never be met, and the result is then false.
        for (int i = 0; i < limit && !done(); ++i) app->tick();
        return done();
    }

    QWidget* main() const { return app->mainWindow(); }

    // SCAN NETWORK, the report, EXIT.
    void scan()
    {
        // The click on SCAN NETWORK does not return until the dialog closes, so the ticks and the
        // EXIT have to come from a step inside it.
        ModalDriver({[this](pelarin::ui::PanelDialog* d) {
            EXPECT_EQ(d, app->scanDialog());
            tickUntil([&] { return app->loader().scanResultArrived(); }, 200);
            click(d, kScanExit);
        }}).run([&] { click(main(), kScanNetwork); });
    }

    // SELECT PROGRAM, the highlighted set, ACCEPT / EXIT.
    void choose()
    {
        // Works only after scan(), since click() requires an enabled button. The first set is
        // highlighted on opening, so accepting at once chooses it.
        ModalDriver({[this](pelarin::ui::PanelDialog* d) { click(d, kAcceptExit); }}).run([&] {
            click(main(), kSelectProgram);
        });
    }

    QStringList uploadLog() const { return app->uploadDialog()->log().shown(); }

    test::TempDir dir;
    platform::ProgramOptions options;
    // Members are built in this order: the flash folder needs `dir`, and the port's responder uses
    // `network`. The app comes later still, so it is destroyed before them.
    dryersim::LoaderNetwork network {dryersim::defaultLoaderNodes(), dir / "flash"};
    test::FakePort port {[this](const test::Bytes& frame) { return network.answer(frame); }};
    std::unique_ptr<BootLoaderApp> app;
    pelarin::ui::Answer answer = pelarin::ui::Answer::Ok;
    int quits = 0;
};

}  // namespace

TEST_F(LoaderUiTest, TheStepsOpenOneAfterTheOther)
{
    writeSet();
    startApp();
    auto* window = app->mainWindow();
    EXPECT_EQ(window->accessibleName(), "Bootloader");
    // Before a scan neither step can be taken.
    EXPECT_FALSE(window->button(kSelectProgram)->isEnabled());
    EXPECT_FALSE(window->button(kStartUpload)->isEnabled());
    EXPECT_EQ(window->bandTexts()[3], "Must select PROGRAM prior to upload.");

    sim("loader node add 3 fh 2 105");  // a second board set to Fan/Heater #2
    ModalDriver({[this](pelarin::ui::PanelDialog* d) {
        EXPECT_EQ(d->title(), " SCANNING NETWORK...");
        tickUntil([&] { return app->loader().scanResultArrived(); }, 200);
        const QStringList lines = listLines(d, kScanList);
        // The length is checked first, so that a list cut short fails here and not as a confusing
        // difference in the comparison.
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines.mid(0, 7), (QStringList {"Scan of Network in Progress...", "  ",
                                                 "Scan Complete... Results Listed Below.", "  ",
                                                 "BOOT    DRYER     SLAVE              NODE                       STATUS /",
                                                 "VER#    VER #    ADDRESS            TYPE                      WARNINGS",
                                                 QString(107, '-')}));
        EXPECT_TRUE(lines.contains("0.02 .... 1.05 ........ NA .......... DISPLAY IO .......... NOTHING TO REPORT"));
        EXPECT_TRUE(lines.contains("0.02 .... 1.05 ........ 01 .......... FAN/HEATER ......... NOTHING TO REPORT"));
        EXPECT_TRUE(lines.contains("0.02 .... 1.05 ........ 02 .......... FAN/HEATER ......... ** CONFLICTING ADDRESS"));
        // SCAN AGAIN clears the list and asks again.
        click(d, kScanAgain);
        // The list is already empty when the click returns, before a tick has run.
        EXPECT_TRUE(listLines(d, kScanList).isEmpty());
        tickUntil([&] { return app->loader().scanResultArrived(); }, 200);
        // The same count as before shows that the second report replaced the first and was not
        // added to it.
        EXPECT_EQ(listLines(d, kScanList).size(), lines.size());
        click(d, kScanExit);
    }}).run([&] { click(main(), kScanNetwork); });
    EXPECT_TRUE(window->button(kSelectProgram)->isEnabled());
    // The scan alone opens just the next step; uploading still waits for a chosen set.
    EXPECT_FALSE(window->button(kStartUpload)->isEnabled());

    choose();
    EXPECT_TRUE(window->button(kStartUpload)->isEnabled());
    // mid(2, 3) takes the texts at 2, 3 and 4; the one at 3 held the "Must select PROGRAM" notice
    // until now.
    EXPECT_EQ(window->bandTexts().mid(2, 3), (QStringList {"Select program to upload.", "PROGRAM TO UPLOAD -->", kSet}));
    EXPECT_NE(window->accessibleDescription().indexOf(kSet), -1);
}

TEST_F(LoaderUiTest, TheSelectionListsRealSetsOnlyWithTheirFiles)
{
    writeSet();
    // Decoys: a file with a set's name, names of the wrong length, a link to the set.
    test::writeFile(options.disk / "VAV_IROVO_D043", "not a folder");
    fs::create_directory(options.disk / "VAV_IROVO_D44");
    fs::create_directory(options.disk / "VAV_IROVO_D0045");
    fs::create_directory_symlink(options.disk / kSet, options.disk / "VAV_IROVO_D046");
    // A real folder with a name of the right form but no files: it is listed, and its file list is
    // empty.
    fs::create_directory(options.disk / "VAV_IROVO_D047");
    startApp();
    scan();
    ModalDriver({[this](pelarin::ui::PanelDialog* d) {
        EXPECT_EQ(d->title(), " SELECT DRYER PROGRAM...");
        EXPECT_EQ(listLines(d, kSetList), (QStringList {kSet, "VAV_IROVO_D047"}));
        auto* sets = pelarin::ui::findControlAs<QListWidget>(d, kSetList);
        auto* files = pelarin::ui::findControlAs<QTreeWidget>(d, kHexList);
        EXPECT_EQ(sets->currentRow(), 0);
        ASSERT_EQ(files->topLevelItemCount(), 4);
        QStringList shown;
        for (int i = 0; i < 4; ++i) shown << files->topLevelItem(i)->text(0) + " " + files->topLevelItem(i)->text(1);
        // The expected sizes are read from the disk, so they follow whatever writeSet() produced.
        const auto size = [&](const char* f) { return QString::number(fs::file_size(options.disk / kSet / f)); };
        for (const char* f : {"DI.HEX", "FH.HEX", "MI.HEX", "MC.HEX"}) EXPECT_TRUE(shown.contains(QString(f) + " " + size(f))) << f;

        click(d, kMoveDown);
        EXPECT_EQ(sets->currentRow(), 1);
        EXPECT_EQ(files->topLevelItemCount(), 0);  // the empty set
        // On the last row the move does nothing; the highlight neither leaves the list nor wraps
        // to the top.
        click(d, kMoveDown);
        EXPECT_EQ(sets->currentRow(), 1);
        // Back to row 0, so that ACCEPT takes the set with files.
        click(d, kMoveUp);
        click(d, kAcceptExit);
    }}).run([&] { click(main(), kSelectProgram); });
    EXPECT_EQ(app->session().chosenSet(), kSet);
}

TEST_F(LoaderUiTest, WithoutASetOnTheDiskAcceptChoosesNothing)
{
    // No set is written, so the disk folder exists but is empty.
    startApp();
    scan();
    ModalDriver({[this](pelarin::ui::PanelDialog* d) {
        EXPECT_TRUE(listLines(d, kSetList).isEmpty());
        EXPECT_TRUE(pelarin::ui::findControl(d, kNoSetText)->isVisible());
        // Moving in an empty list must be harmless, and the accept after it must not make up a
        // choice.
        click(d, kMoveDown);
        click(d, kAcceptExit);
    }}).run([&] { click(main(), kSelectProgram); });
    EXPECT_FALSE(app->session().setChosen());
    EXPECT_FALSE(app->mainWindow()->button(kStartUpload)->isEnabled());
    EXPECT_EQ(app->mainWindow()->bandTexts()[3], "Must select PROGRAM prior to upload.");
}

TEST_F(LoaderUiTest, StartUploadIsRefusedWhenTheScanFoundNoNode)
{
    writeSet();
    startApp();
    // With the simulator silent the scan can end only by its timeout.
    sim("loader silent forever");
    ModalDriver({[this](pelarin::ui::PanelDialog* d) {
        // Runs past the answer timeout with three ticks to spare, because the line checked next
        // appears only when the wait has run out.
        ticks(kAnswerTimeoutTicks + 3);
        EXPECT_TRUE(listLines(d, kScanList).contains("No Response From Display I/O."));
        click(d, kScanExit);
    }}).run([&] { click(main(), kScanNetwork); });
    // A program can still be chosen after a scan that found nothing; the refusal comes at START
    // UPLOAD.
    choose();
    pelarin::ui::clearAskedMessageBoxes();
    // A driver without steps closes whatever opens instead of hanging, and opened() then tells
    // that no dialog came.
    ModalDriver none({});
    none.run([&] { click(main(), kStartUpload); });
    EXPECT_EQ(none.opened(), 0u);
    ASSERT_EQ(pelarin::ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].caption, " NO NODES FOUND");
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].text.toStdString(), std::string(kNoNodeText));
    EXPECT_FALSE(app->uploadDialog()->isVisible());
}

TEST_F(LoaderUiTest, ACleanRunShowsItsProgressAndClosesByItself)
{
    writeSet();
    startApp();
    scan();
    choose();
    int progressSeen = 0;
    QStringList finalLines;
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
        EXPECT_EQ(d->title(), " UPLOAD PROGRESS...");
        EXPECT_EQ(listLines(d, kNodeList), (QStringList {"Display I/O", "Fan/Heater #1", "Fan/Heater #2", "Fan/Heater #3",
                                                         "Main I/O", "Moisture Control"}));
        click(d, kUploadStart);
        auto* start = pelarin::ui::findControlAs<QPushButton>(d, kUploadStart);
        EXPECT_FALSE(start->isEnabled());
        auto* bar = pelarin::ui::findControlAs<QProgressBar>(d, kProgressBar);
        auto* nodes = pelarin::ui::findControlAs<QListWidget>(d, kNodeList);
        auto* text = pelarin::ui::findControlAs<QLabel>(d, kProgressText);
        // The condition doubles as a probe: it looks at the screen before each tick, and counts
        // the moments when Fan/Heater #2 is being programmed with the bar above zero.
        tickUntil([&] {
            if (text->text() == "Programming Fan/Heater #2" && bar->value() > 0) {
                ++progressSeen;
                // Rows count from 0, so Fan/Heater #2, third in the list above, is row 2.
                EXPECT_EQ(nodes->currentRow(), 2);
            }
            return !app->loader().uploadRunning();
        });
        finalLines = uploadLog();
        // The run is over but its dialog is still up; it closes during the ticks that follow.
        EXPECT_TRUE(d->isRunning());
        ticks(3);  // the run's last tick closes the dialog
        EXPECT_EQ(d, app->uploadDialog());
    }}).run([&] { click(main(), kStartUpload); });
    // Without this the checks inside the probe could pass by never having been reached.
    EXPECT_GT(progressSeen, 0);
    ASSERT_GE(finalLines.size(), 2);
    EXPECT_EQ(finalLines.back(), "PROGRAM UPLOAD TO DRYER COMPLETE.");
    // The size is padded with zeros to six digits behind 25 dots: a file of 1234 bytes would end
    // in 001234.
    EXPECT_TRUE(finalLines.contains("         DI.HEX" + QString(25, QChar('.')) +
                                    QString("%1").arg(fs::file_size(options.disk / kSet / "DI.HEX"), 6, 10, QChar('0'))));
    EXPECT_FALSE(app->uploadDialog()->isVisible());
    // A complete run also copies the set's programs to the disk; the test with a failed node finds
    // this file absent.
    EXPECT_TRUE(fs::exists(options.disk / "StartDryer.exe"));
}

TEST_F(LoaderUiTest, ARunWithAFailedNodeNamesItAndStaysOpen)
{
    writeSet();
    startApp();
    scan();
    choose();
    // Refused at the fast pace, then again at the original pace.
    sim("loader refuse erase 14");
    pelarin::ui::clearAskedMessageBoxes();
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
        click(d, kUploadStart);
        tickUntil([&] { return !app->loader().uploadRunning(); });
        // A clean run's dialog is gone within three ticks, so a hundred show that this one does
        // not close by itself.
        ticks(100);
        EXPECT_TRUE(d->isRunning()) << "the operator closes it";
        const QStringList lines = uploadLog();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O.");
        EXPECT_EQ(lines.back(), "Display I/O MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.");
        // The first refusal makes the loader fall back from the fast pace for node 1, which is
        // Display I/O.
        EXPECT_TRUE(lines.contains(QString::fromStdString(fastFallbackText(1))));
        // Giving up is logged once although the erase is refused at both paces: the first refusal
        // leads to the retry, and only the second ends the node.
        EXPECT_EQ(lines.count("PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."), 1);
        EXPECT_FALSE(lines.contains("PROGRAM UPLOAD TO DRYER COMPLETE."));
        auto* nodes = pelarin::ui::findControlAs<QListWidget>(d, kNodeList);
        EXPECT_EQ(nodes->item(0)->data(Qt::AccessibleDescriptionRole).toString(), "not programmed: given up");
        // One failed node does not stop the run; the next one is still programmed.
        EXPECT_EQ(nodes->item(1)->data(Qt::AccessibleDescriptionRole).toString(), "programmed");
        // START is enabled again, so the operator can repeat the upload from the same dialog.
        EXPECT_TRUE(pelarin::ui::findControlAs<QPushButton>(d, kUploadStart)->isEnabled());
        click(d, kUploadExit);  // the run is over: no question
    }}).run([&] { click(main(), kStartUpload); });
    // Covers the whole run since the boxes were cleared: no question on leaving, and no message
    // about copies.
    EXPECT_TRUE(pelarin::ui::askedMessageBoxes().empty());
    EXPECT_FALSE(fs::exists(options.disk / "StartDryer.exe"));
}

TEST_F(LoaderUiTest, ExitDuringTheRunAsksAndOnYesLeavesTheNodeNamed)
{
    writeSet();
    startApp();
    scan();
    choose();
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
        click(d, kUploadStart);
        // Node 3 is Fan/Heater #2. Stopping here leaves nodes 1 and 2 finished and this one part
        // way.
        tickUntil([&] { return app->loader().nodeInProgress() == std::uint8_t {3}; });
        // Set before the click, because the question is asked and answered inside it.
        answer = pelarin::ui::Answer::No;
        click(d, kUploadExit);
        EXPECT_TRUE(app->loader().uploadRunning());
        EXPECT_TRUE(d->isRunning());
        ASSERT_EQ(pelarin::ui::askedMessageBoxes().size(), 1u);
        EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].caption, " STOP UPLOAD?");
        EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].text,
                  "The upload is still running.  Stop it now?\nFan/Heater #2 will be left unprogrammed.");
        answer = pelarin::ui::Answer::Yes;
        click(d, kUploadExit);
        // On Yes the run has ended by the time the click returns, without a further tick.
        EXPECT_FALSE(app->loader().uploadRunning());
    }}).run([&] { click(main(), kStartUpload); });
    ticks(5);  // the close of the link goes out and is answered
    const QStringList lines = uploadLog();
    EXPECT_TRUE(lines.contains(" >> Fan/Heater #2 is left unprogrammed."));
    EXPECT_TRUE(lines.contains(" >> Link with Fan/Heater #2 Closed."));
    // This line names each node not reached as well as the interrupted one. The next names just
    // Fan/Heater #2, the node whose programming had begun.
    EXPECT_TRUE(lines.contains("PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Fan/Heater #2, Fan/Heater #3, Main I/O, "
                               "Moisture Control."));
    EXPECT_TRUE(lines.contains("Fan/Heater #2 MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED."));
    // The link to node 3 is closed last, and no frame for a later node follows it.
    EXPECT_EQ(port.frames().back(), test::withCheck({1, 2, 3, 0}));

    // EXIT TO DRYER asks first, from the event loop; No stays.
    pelarin::ui::clearAskedMessageBoxes();
    answer = pelarin::ui::Answer::No;
    click(main(), kExitToDryer);
    EXPECT_TRUE(pelarin::ui::askedMessageBoxes().empty()) << "posted, not asked inside the touch";
    // The question was posted, so it appears only when the event loop runs.
    test::pump(20);
    ASSERT_EQ(pelarin::ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].caption, " NODE NOT PROGRAMMED... START DRYER ANYWAY?");
    // Names the half-written node alone; the nodes the upload never reached are not part of this
    // question.
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].text,
              "NOT PROGRAMMED: Fan/Heater #2.\nThis node was left half-written by the last upload and must be "
              "programmed again before the dryer is started.");
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].buttons, pelarin::ui::MbButtons::YesNo);
    // After No the window is as it was, and both buttons can be used again.
    EXPECT_TRUE(app->mainWindow()->button(kExitToDryer)->isEnabled());
    EXPECT_TRUE(app->mainWindow()->button(kScanNetwork)->isEnabled());
    // Yes hands over to the dryer program as a clean run would.
    answer = pelarin::ui::Answer::Yes;
    click(main(), kExitToDryer);
    test::pump(20);
    // The boxes were not cleared in between, so 2 means that exactly one more question was asked.
    EXPECT_EQ(pelarin::ui::askedMessageBoxes().size(), 2u);
    EXPECT_FALSE(app->mainWindow()->button(kExitToDryer)->isEnabled());
    EXPECT_FALSE(app->mainWindow()->button(kScanNetwork)->isEnabled());
}

TEST_F(LoaderUiTest, MissingFilesAreListedBeforeTheUploadDialog)
{
    // One FH.HEX serves the fan/heaters, so leaving it out gives a warning for each of the three
    // in the network.
    writeSet({"FH.HEX"});
    startApp();
    scan();
    choose();
    // One click opens two dialogs in turn, the warnings and then the upload, and the driver gives
    // each its own step.
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
                     EXPECT_EQ(d->title(), " Warning / Error Messages");
                     EXPECT_EQ(listLines(d, kWarningList),
                               (QStringList {"Fan/Heater #1 Program File Not present... Fan/Heater #1 will not be progammed!",
                                             "Fan/Heater #2 Program File Not present... Fan/Heater #2 will not be progammed!",
                                             "Fan/Heater #3 Program File Not present... Fan/Heater #3 will not be progammed!"}));
                     click(d, kWarningOk);
                 },
                 [&](pelarin::ui::PanelDialog* d) {
                     // The nodes without a file are dropped from the list, and the other three can
                     // still be uploaded.
                     EXPECT_EQ(listLines(d, kNodeList), (QStringList {"Display I/O", "Main I/O", "Moisture Control"}));
                     click(d, kUploadExit);
                 }})
        .run([&] { click(main(), kStartUpload); });
}

TEST_F(LoaderUiTest, CopyFailuresAreShownFromTheEventLoopInOrder)
{
    // The HEX files are all there, so the upload itself succeeds and only the copying of programs
    // afterwards fails.
    writeSet({"Dryer.exe", "PelarinDryer.exe"});
    startApp();
    scan();
    choose();
    pelarin::ui::clearAskedMessageBoxes();
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
        click(d, kUploadStart);
        tickUntil([&] { return !app->loader().uploadRunning(); });
        // Queued by the tick, not shown inside it.
        EXPECT_TRUE(pelarin::ui::askedMessageBoxes().empty());
        test::pump(20);
        EXPECT_EQ(pelarin::ui::askedMessageBoxes().size(), 3u);
        // The messages do not hold the dialog open: these ticks close it as after a clean run,
        // which lets run() return.
        ticks(3);
    }}).run([&] { click(main(), kStartUpload); });
    const auto& asked = pelarin::ui::askedMessageBoxes();
    // Two missing files give three boxes: Dryer.exe is reported first by its paths and then as a
    // failure, PelarinDryer.exe by the failure alone.
    ASSERT_EQ(asked.size(), 3u);
    // The box shows the path under \Hard Disk\, not the temporary folder that stands behind it
    // here.
    EXPECT_EQ(asked[0].text, QString("\\Hard Disk\\%1\\Dryer.exe").arg(kSet));
    EXPECT_EQ(asked[0].caption, "\\Hard Disk\\Dryer.exe");
    EXPECT_EQ(asked[1].text, "Failure to copy Dryer.exe to Hard Disk!");
    EXPECT_EQ(asked[1].caption, " FILE COPY FAILURE");
    EXPECT_EQ(asked[2].text, "Failure to copy PelarinDryer.exe to Hard Disk!");
}

TEST_F(LoaderUiTest, AReasonWordOpensTheScanByItself)
{
    bool opened = false;
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
        opened = true;
        EXPECT_EQ(d->title(), " SCANNING NETWORK...");
        tickUntil([&] { return app->loader().scanResultArrived(); }, 200);
        const QStringList lines = listLines(d, kScanList);
        ASSERT_GE(lines.size(), 6);
        // The reason's sentence and the search notice come ahead of the usual scan heading, which
        // makes six lines to compare.
        EXPECT_EQ(lines.mid(0, 6), (QStringList {"Could not locate Main I/O.", " ", "    Searching for it now...", " ",
                                                 "Scan of Network in Progress...", "  "}));
        click(d, kScanExit);
    }}).run([&] {
        // The app is started inside run(), so the driver's timer is already going when the scan
        // opens without a touch.
        startApp({"MAIN_IO_MISSING"});
        test::pump(50);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(app->mainWindow()->button(kSelectProgram)->isEnabled());
}

TEST_F(LoaderUiTest, TheSplashClosesItselfAfterFiftyTicksBeforeTheReasonsScanOpens)
{
    std::vector<std::string> order;
    ModalDriver({[&](pelarin::ui::PanelDialog* d) {
                     order.push_back("splash");
                     EXPECT_EQ(d, app->splashDialog());
                     QStringList texts;
                     for (const QLabel* label : d->findChildren<QLabel*>()) texts << label->text();
                     EXPECT_TRUE(texts.contains("Bootloader Version 0.02"));
                     // Stops one tick short whatever has already run: with kSplashTicks at 50 and
                     // 2 ticks gone it adds 47, which makes 49.
                     ticks(kSplashTicks - 1 - app->ticks());
                     test::pump(20);
                     EXPECT_TRUE(d->isRunning());
                     // The splash is alone after the event loop has run, so the scan waits for it
                     // to close instead of opening over it.
                     EXPECT_EQ(pelarin::ui::PanelDialog::running().size(), 1);
                     ticks(1);  // the fiftieth tick presses OK
                 },
                 [&](pelarin::ui::PanelDialog* d) {
                     order.push_back("scan");
                     EXPECT_EQ(d, app->scanDialog());
                     EXPECT_FALSE(app->splashDialog()->isRunning());
                     EXPECT_EQ(listLines(d, kScanList).value(0), "A Fan/Heater address is set incorrectly.");
                     click(d, kScanExit);
                 }})
        .run([&] {
            startApp({"INVALID_FH_ADDRESS"}, {false, false, true});
            test::pump(100);
        });
    // The driver takes its steps in the order the dialogs open, and this list confirms that order
    // along with the checks inside each.
    EXPECT_EQ(order, (std::vector<std::string> {"splash", "scan"}));
}

TEST_F(LoaderUiTest, APortThatCannotBeOpenedIsSaidAndTheLoaderRunsOn)
{
    startApp({}, {true, false, false});
    // The message is shown once the event loop runs, so it is looked for after the pump.
    test::pump(20);
    ASSERT_EQ(pelarin::ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].text, "COULD NOT OPEN SERIAL PORT");
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].caption, "");
}

TEST_F(LoaderUiTest, TheStoredPaceIsUsedUnlessTheCommandLineChoosesOne)
{
    startApp();
    // With nothing stored and nothing chosen the pace is Fast.
    EXPECT_EQ(app->loader().uploadPace(), UploadPace::Fast);
    platform::RegistryStore store(options.config);
    ASSERT_TRUE(StoreUploadPace(store, UploadPace::Original));
    // The stored pace is taken up when an app is built, hence a new one. It is built before the
    // old one is destroyed, so two exist for a moment.
    app = std::make_unique<BootLoaderApp>(options);
    EXPECT_EQ(app->loader().uploadPace(), UploadPace::Original);
    // Original is still in the store, so Fast can only come from the argument.
    app = std::make_unique<BootLoaderApp>(options, UploadPace::Fast);
    EXPECT_EQ(app->loader().uploadPace(), UploadPace::Fast);
}

TEST_F(LoaderUiTest, WithoutALauncherExitSaysSoAndEndsAnyway)
{
    startApp();
    QElapsedTimer clock;
    // -1 stands for "not ended yet" and keeps the loop below going; this callback replaces the
    // counting one set in startApp().
    qint64 quitAt = -1;
    app->setQuit([&] { quitAt = clock.elapsed(); });
    clock.start();
    click(main(), kExitToDryer);
    // Both buttons are off as soon as the click returns, so the hand-over cannot be started twice.
    EXPECT_FALSE(app->mainWindow()->button(kScanNetwork)->isEnabled());
    EXPECT_FALSE(app->mainWindow()->button(kExitToDryer)->isEnabled());
    // The hand-over waits 2.5 seconds with the port closed, in real time.
    for (int i = 0; i < 400 && quitAt < 0; ++i) test::pump(20);
    // The 10 ms below 2500 allow for a timer that fires a little early.
    EXPECT_GE(quitAt, 2490);
    // No set was uploaded, so StartDryer.exe is not on the disk. The failure is told in one box,
    // and the loader still ends.
    ASSERT_EQ(pelarin::ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].text,
              "Make sure StartDryer.exe file is properly installed in directory \"Hard Disk\".");
    EXPECT_EQ(pelarin::ui::askedMessageBoxes()[0].caption, " Could not execute Dryer Program!       ");
}
