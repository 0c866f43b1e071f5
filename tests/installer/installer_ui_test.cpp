// The installer's screens on the offscreen platform: the questions in their
// order with their exact texts, the dialogs, the copy log.

#include "installer/set_copier.h"
#include "installer/ui/installer_app.h"
#include "installer/ui/installer_dialogs.h"
#include "installer/ui/installer_ids.h"
#include "qt_app_fixture.h"
#include "set_fixture.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/post.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelarin;
using namespace pelarin::installer;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// The exact texts the installer asks, as they must reach the message box.
const QString kOneSetText =
    "One program file was found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy this dryer program to the "
    "dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tONLY PROGRAM FOUND: VAV_IROVO_D101 \n\n ";
// The count (3) and the name D102 come from the "three sets" case below, which creates D102 last.
// Change the text and the case together.
const QString kThreeSetsText =
    "Multiple (3) program files were found on USB flash drive.\n \t\t\t\t\t\t\t\t\t\tDo you wish to copy the most recent "
    "dryer program found to the dryer hard drive?\n \t\t\t\t\t\t\t\t\t\tMOST RECENT PROGRAM FOUND: VAV_IROVO_D102 \n\n "
    "\t\t\t\t\t\t\t\t\t\t(Pressing YES is recommended.)\n \t\t\t\t\t\t\t\t\t\t(Press NO to choose from a list.)";
const QString kNoDriveText =
    "USB flash drive was not found.  Be sure the \n \t\t\t\t\t\t\t\t\t\tUSB flash drive is inserted in the slot behind "
    "display. \n\n \t\t\t\t\t\t\t\t\t\tDo you wish to search for the USB drive?";
const QString kNoSetsText =
    "No program files found on the USB flash drive. \n \t\t\t\t\t\t\t\t\t\t\tMake sure any dryer program files are in "
    "the ROOT \n \t\t\t\t\t\t\t\t\t\t\tdirectory of the flash drive.";
// The leading space belongs to the caption. Captions are compared whole, here and in the tests
// below, so trimming it breaks them.
const QString kCopyCaption = " COPY PROGRAM FILE FROM USB FLASH DRIVE?";

// Runs a real InstallerApp on a disk and a drive that are plain folders in a temporary directory.
// Message boxes are answered from a queue, dialogs by a handler on a timer. Options and settings
// must be set before start(), which hands them to the app; answers must be queued before the
// action that asks.
class InstallerScreens : public ::testing::Test {
public:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, so this comes ahead of anything
        // that could build a window.
        test::qtApp();
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        // This path does not exist, so no file manager opens unless a test puts its own program
        // here, as the EXIT TO WINDOWS test does.
        options.fileManager = "/nonexistent/file-manager";
        fs::create_directories(options.disk);
        // Without a pause a copy ends quickly. The tests that must act during a copy set an hour
        // instead.
        settings.copyPause = std::chrono::milliseconds(0);
        settings.logPollMs = 5;
        // Plays the user: a box takes the answer at the front of the queue. Once the queue is
        // empty the reply is Cancel, so an unplanned question cannot block the run and still shows
        // up in the list of asked boxes.
        ui::setMessageBoxResponder([this](const ui::MessageBoxRequest& r) {
            EXPECT_FALSE(inTimerTick) << "a message box inside the timer's callback: " << r.caption.toStdString();
            if (answers.empty()) return ui::Answer::Cancel;
            const ui::Answer a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        // The app goes first, while the responder can still answer a box. The responder holds a
        // pointer to this fixture, so it must be cleared before the fixture is destroyed.
        app.reset();
        ui::setMessageBoxResponder({});
    }

    InstallerApp& start()
    {
        // A second call replaces the app, which lets a test start afresh for each of its cases.
        // Changes made to options or settings after this line come too late for the app built
        // here.
        app = std::make_unique<InstallerApp>(options, settings);
        // With false the tests call searchTick() themselves where they need it. The test of the
        // timer's pace passes true and waits for the ticks to come.
        app->start(false);
        test::pump(5);
        return *app;
    }

    // Sets on the drive, created (and so listed) in this order.
    void usbSets(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            test::makeProgramSet(options.usb, n, n);
            // Keeps the creation times apart. Sets made in quick succession could otherwise share
            // one, and the order that decides which is the most recent would be lost.
            test::nextCreationTime();
        }
    }

    // Runs `action`; every 5 ms the innermost running dialog goes to `handle`.
    void withDialogs(const std::function<void()>& action, const std::function<void(ui::PanelDialog&)>& handle)
    {
        // The action blocks inside the dialogs it opens, but their event loops still deliver this
        // timer, so the handler runs before the action returns. It is called again for the same
        // dialog until that closes, so steps meant to happen once need a guard of their own. Being
        // local, the timer ends with this method.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
            const auto running = ui::PanelDialog::running();
            if (!running.isEmpty()) handle(*running.back());
        });
        driver.start(5);
        action();
    }

    static QAbstractButton* buttonIn(const QWidget& w, int id) { return ui::findControlAs<QAbstractButton>(&w, id); }
    // A press that opens a modal dialog: posted, as the driver runs in a timer's callback.
    static void postClick(QAbstractButton* b)
    {
        // Clicked directly, the button would run the new dialog's event loop inside the driver's
        // callback. Qt does not fire a timer again while its callback is still running, so the
        // handler would never see the new dialog and the test would hang.
        ui::post(b, [b] { b->click(); });
    }

    // Answers the copy dialog with OK once it is offered, keeping the log.
    std::function<void(ui::PanelDialog&)> finishCopy()
    {
        return [this](ui::PanelDialog& d) {
            auto* copy = dynamic_cast<CopyDialog*>(&d);
            // Dialogs of another kind are ignored, so a test can call this from a handler that
            // deals with those itself.
            if (!copy) return;
            copyOpen = true;
            copyButtonEnabledDuringCopy = app->window()->button(kCopyFromUsbButton)->isEnabled();
            // OK becomes enabled when the copy is over. Until then the tick ends here and the next
            // one looks again.
            if (!buttonIn(d, kCopyOk)->isEnabled()) return;
            // The log and the states are taken before the click, because OK closes the dialog they
            // are read from.
            log = copy->lines();
            selectedLine = ui::findControlAs<QListWidget>(&d, kCopyLog)->currentRow();
            cancelEnabledAtEnd = buttonIn(d, kCopyCancel)->isEnabled();
            buttonIn(d, kCopyOk)->click();
        };
    }

    std::vector<QString> captions() const
    {
        std::vector<QString> c;
        for (const auto& r : ui::askedMessageBoxes()) c.push_back(r.caption);
        return c;
    }

    // Declared ahead of the app and so destroyed after it: members go in reverse order, and the
    // folders must outlast their user.
    test::TempDir dir;
    ProgramOptions options;
    InstallerSettings settings;
    std::unique_ptr<InstallerApp> app;
    std::deque<ui::Answer> answers;
    // Raised by the search tests around their own calls of searchTick(). The responder fails the
    // test if a box is asked while it is set.
    bool inTimerTick = false;
    bool copyOpen = false;
    // This flag and the next start as true, the wrong answer, so a test expecting false also fails
    // if the copy dialog was never seen.
    bool copyButtonEnabledDuringCopy = true;
    bool cancelEnabledAtEnd = true;
    QStringList log;
    int selectedLine = -1;
};

}  // namespace

TEST_F(InstallerScreens, TheMainWindowHasItsTitleMenuAndFourPictureButtons)
{
    InstallerWindow& w = *start().window();

    EXPECT_EQ(w.frame()->title(), "Copy Dryer Files");
    EXPECT_EQ(w.frame()->geometry(), QRect(0, 0, 640, 480));
    // The last two columns are the picture shown at rest and the one shown while pressed. Buttons
    // are 60 high: the lower three stand 75 apart, which leaves 15 between them, while the first
    // ends at 135, 65 above the next.
    const struct {
        int id;
        const char* text;
        int y;
        int up;
        int down;
    } buttons[] {
        {kStartDryerButton, "START DRYER", 75, 16117, 16116},
        {kBootLoaderButton, "BOOTLOADER", 200, 16107, 16106},
        {kCopyFromUsbButton, "COPY FROM USB", 275, 16111, 16110},
        {kExitToWindowsButton, "EXIT TO WINDOWS", 350, 16109, 16108},
    };
    for (const auto& b : buttons) {
        ui::PictureButton* button = w.button(b.id);
        ASSERT_NE(button, nullptr) << b.text;
        EXPECT_EQ(button->geometry(), QRect(350, b.y, 250, 60)) << b.text;
        EXPECT_EQ(button->accessibleName(), b.text);
        EXPECT_EQ(button->shownPicture(), b.up) << b.text;
        // setDown() changes only the look and sends no click, so the button's action does not run
        // here.
        button->setDown(true);
        EXPECT_EQ(button->shownPicture(), b.down) << b.text;
        button->setDown(false);
    }
    QStringList menus;
    // A menu's title is followed by its own items, so the flat list checks both the order of the
    // menus and what belongs to which.
    for (QAction* menu : w.menuBar()->actions()) {
        menus << menu->text();
        for (QAction* item : menu->menu()->actions()) menus << item->text();
    }
    EXPECT_EQ(menus, QStringList({"&File", "E&xit", "&Help", "&About"}));
}

TEST_F(InstallerScreens, TheAboutBoxShowsTheVersion)
{
    start();
    QString title;
    QStringList texts;
    // The box is modal and about() returns only after OK, so its title and labels are collected in
    // the handler while it is open.
    withDialogs([&] { app->about(); },
                [&](ui::PanelDialog& d) {
                    title = d.title();
                    for (auto* l : d.findChildren<QLabel*>()) texts << l->text();
                    buttonIn(d, kAboutOk)->click();
                });
    EXPECT_EQ(title, "About CopyPelarinFiles");
    EXPECT_TRUE(texts.contains("Copy Dryer Files Ver 0.02"));
}

TEST_F(InstallerScreens, TheQuestionsForNoDriveNoSetOneSetAndSeveralSets)
{
    // The buttons and the icon hold for all boxes of a case; caption and text are given box by
    // box, in the order asked.
    struct Case {
        const char* what;
        std::function<void(InstallerScreens&)> prepare;
        std::vector<ui::Answer> answers;
        std::vector<std::pair<QString, QString>> asked;  // caption, text
        ui::MbButtons buttons;
        ui::MbIcon icon;
    };
    // The first case prepares nothing: the loop has just removed the drive's folder, and its
    // absence is what "no drive" means here.
    const Case cases[] {
        {"no drive", [](InstallerScreens&) {}, {ui::Answer::No}, {{" NO USB FLASH DRIVE FOUND", kNoDriveText}},
         ui::MbButtons::YesNo, ui::MbIcon::Information},
        {"a drive without sets",
         [](InstallerScreens& t) {
             fs::create_directories(t.options.usb / "Photos");
             // A link with a valid set name, pointing to a real folder, must not count as a set.
             // Photos itself has no set name. Retry then looks again and asks the same question,
             // hence two boxes for the two answers.
             fs::create_directory_symlink(t.options.usb / "Photos", t.options.usb / "VAV_IROVO_D101");
         },
         {ui::Answer::Retry, ui::Answer::Cancel},
         {{" NO PROGRAM FILES FOUND ON USB FLASH DRIVE.", kNoSetsText},
          {" NO PROGRAM FILES FOUND ON USB FLASH DRIVE.", kNoSetsText}},
         ui::MbButtons::RetryCancel, ui::MbIcon::Information},
        {"one set", [](InstallerScreens& t) { t.usbSets({"VAV_IROVO_D101"}); }, {ui::Answer::No},
         {{kCopyCaption, kOneSetText}}, ui::MbButtons::YesNoCancel, ui::MbIcon::Question},
        // The most recent is the one listed last, whatever the names say.
        {"three sets", [](InstallerScreens& t) { t.usbSets({"VAV_IROVO_D103", "VAV_IROVO_D101", "VAV_IROVO_D102"}); },
         {ui::Answer::Cancel}, {{kCopyCaption, kThreeSetsText}}, ui::MbButtons::YesNoCancel, ui::MbIcon::Question},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drive, answers and the record of boxes are reset for each case. Otherwise sets or
        // questions of one case would be counted in the next.
        fs::remove_all(options.usb);
        c.prepare(*this);
        answers.assign(c.answers.begin(), c.answers.end());
        ui::clearAskedMessageBoxes();
        start();

        app->copyFromUsb();

        const auto& asked = ui::askedMessageBoxes();
        // Stops the test on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ(asked.size(), c.asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].caption, c.asked[i].first);
            EXPECT_EQ(asked[i].text, c.asked[i].second);
            EXPECT_EQ(asked[i].buttons, c.buttons);
            EXPECT_EQ(asked[i].icon, c.icon);
        }
        // None of the answers above agrees to a copy, so nothing may have reached the disk.
        EXPECT_TRUE(fs::is_empty(options.disk));
    }
}

TEST_F(InstallerScreens, YesToTheOnlySetCopiesItWithACleanLog)
{
    usbSets({"VAV_IROVO_D101"});
    start();
    answers = {ui::Answer::Yes};

    withDialogs([&] { app->copyFromUsb(); }, finishCopy());

    EXPECT_EQ(captions(), std::vector<QString> {kCopyCaption});
    // The expected log comes from the shared fixture rather than from this test, and the
    // comparison covers each line and their order.
    QStringList clean;
    for (const std::string& line : test::cleanCopyLog("VAV_IROVO_D101")) clean.append(QString::fromStdString(line));
    EXPECT_EQ(log, clean);

    EXPECT_EQ(selectedLine, log.size() - 1);  // the newest line stays selected
    EXPECT_FALSE(cancelEnabledAtEnd);
    // The button must be off while the copy dialog is open and, as the next line checks, on again
    // once it has closed.
    EXPECT_FALSE(copyButtonEnabledDuringCopy);
    EXPECT_TRUE(app->window()->button(kCopyFromUsbButton)->isEnabled());
    EXPECT_EQ(test::readFile(options.disk / "VAV_IROVO_D101" / "DI.HEX"),
              test::readFile(options.usb / "VAV_IROVO_D101" / "DI.HEX"));
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
}

TEST_F(InstallerScreens, NoToSeveralSetsOpensTheSelectionListAndCopiesTheChosenSet)
{
    usbSets({"VAV_IROVO_D101", "VAV_IROVO_D102", "VAV_IROVO_D103"});
    start();
    answers = {ui::Answer::No};
    QStringList listed;
    std::vector<int> rows;
    bool selectionOpenAfterCopy = false;
    bool pressed = false;

    withDialogs([&] { app->copyFromUsb(); },
                [&, copy = finishCopy()](ui::PanelDialog& d) {
                    if (d.title() != "Select file to copy from USB to Dryer") return copy(d);
                    // copyOpen is set by finishCopy() and stays set. Seeing the selection list
                    // after that means it was not closed when the copy began.
                    if (copyOpen) selectionOpenAfterCopy = true;
                    // The presses must happen once. The posted click takes effect only after this
                    // callback, so a later tick may still find the list open.
                    if (pressed) return;
                    pressed = true;
                    auto* list = ui::findControlAs<QListWidget>(&d, kSetList);
                    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
                    rows.push_back(list->currentRow());
                    buttonIn(d, kSetDown)->click();  // already the last: stays
                    rows.push_back(list->currentRow());
                    for (int i = 0; i < 3; ++i) buttonIn(d, kSetUp)->click();  // stops at the first
                    rows.push_back(list->currentRow());
                    buttonIn(d, kSetNewest)->click();
                    rows.push_back(list->currentRow());
                    buttonIn(d, kSetUp)->click();
                    rows.push_back(list->currentRow());
                    postClick(buttonIn(d, kCopyToDryer));
                });

    EXPECT_EQ(listed, QStringList({"VAV_IROVO_D101", "VAV_IROVO_D102", "VAV_IROVO_D103"}));
    // The list opens on the newest, row 2. Down stays at 2, three presses of Up go 1, 0 and 0,
    // Newest returns to 2, and one Up gives 1. Row 1 is D102, the set that must be copied below.
    EXPECT_EQ(rows, (std::vector<int> {2, 2, 0, 2, 1}));
    EXPECT_FALSE(selectionOpenAfterCopy);
    EXPECT_TRUE(fs::exists(options.disk / "VAV_IROVO_D102" / "DI.HEX"));
    EXPECT_FALSE(fs::exists(options.disk / "VAV_IROVO_D103"));
    EXPECT_EQ(log.first(), "Copying VAV_IROVO_D102\\DI.HEX to Hard Disk of Dryer.  Please wait.");
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
}

TEST_F(InstallerScreens, OldSetsAreOfferedForDeletionBeforeTheCopy)
{
    usbSets({"VAV_IROVO_D110"});
    // Created out of name order, D105 first and D103 last, so that order by name and order by age
    // give different results.
    for (const char* old : {"VAV_IROVO_D105", "VAV_IROVO_D101", "VAV_IROVO_D103"}) {
        fs::create_directories(options.disk / old);
        test::nextCreationTime();
    }
    start();
    // In turn: copy the set, deal with the old ones, keep D101, delete D105. D103, the last one
    // created, is not offered, and the other two come newest first. Keeping D101 does not stop the
    // copy.
    answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::No, ui::Answer::Yes};

    withDialogs([&] { app->copyFromUsb(); }, finishCopy());

    // Must hold before boxes 2 and 3 are read. Boxes 0 and 1 are the copy question and the
    // warning.
    ASSERT_EQ(captions(), (std::vector<QString> {kCopyCaption, " TOO MANY OLD DRYER PROGRAM FILES!", "Delete the following?",
                                                 "Delete the following?"}));
    EXPECT_EQ(ui::askedMessageBoxes()[2].text, "VAV_IROVO_D101");
    EXPECT_EQ(ui::askedMessageBoxes()[3].text, "VAV_IROVO_D105");
    EXPECT_TRUE(fs::exists(options.disk / "VAV_IROVO_D101"));
    EXPECT_FALSE(fs::exists(options.disk / "VAV_IROVO_D105"));
    EXPECT_TRUE(fs::exists(options.disk / "VAV_IROVO_D103"));
    EXPECT_TRUE(fs::exists(options.disk / "VAV_IROVO_D110" / "DI.HEX"));
}

TEST_F(InstallerScreens, CancelStopsTheCopyClosesTheLogAndKeepsTheEarlierCopy)
{
    usbSets({"VAV_IROVO_D101"});
    test::writeFile(options.disk / "VAV_IROVO_D101" / "DI.HEX", "the copy that works today");
    // After an hour's pause the copy would end far too late, so it is surely still running when
    // Cancel is pressed. The test finishes soon only because cancelling cuts the pause short.
    settings.copyPause = std::chrono::hours(1);
    start();
    answers = {ui::Answer::Yes};
    QStringList seen;
    bool cancelled = false;

    withDialogs([&] { app->copyFromUsb(); },
                [&](ui::PanelDialog& d) {
                    auto* copy = dynamic_cast<CopyDialog*>(&d);
                    if (!copy) return;
                    seen = copy->lines();
                    // Waits for a first line, which shows that the copy has begun, and presses
                    // Cancel once. The log is still read on later ticks, so lines added while the
                    // copy winds down are kept.
                    if (cancelled || seen.isEmpty()) return;
                    cancelled = true;
                    buttonIn(d, kCopyCancel)->click();
                    // Cancel goes off within the click itself, so it cannot be pressed a second
                    // time while the copy is stopping.
                    EXPECT_FALSE(buttonIn(d, kCopyCancel)->isEnabled());
                    seen = copy->lines();
                });

    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
    EXPECT_THAT(seen, ::testing::Contains("Cancelling...  Please wait."));
    EXPECT_EQ(test::readFile(options.disk / "VAV_IROVO_D101" / "DI.HEX"), "the copy that works today");
    // One file in the whole tree is the earlier DI.HEX: the cancelled copy left no new or
    // temporary file beside it.
    EXPECT_EQ(test::treeOf(options.disk).size(), 1u);
    EXPECT_FALSE(app->worker().busy());
    EXPECT_TRUE(app->window()->button(kCopyFromUsbButton)->isEnabled());
}

TEST_F(InstallerScreens, TheWindowStaysWhileACopyRuns)
{
    usbSets({"VAV_IROVO_D101"});
    settings.copyPause = std::chrono::hours(1);
    start();
    answers = {ui::Answer::Yes};
    // Starts as true so that the test fails if the handler never meets a running copy.
    bool closed = true;
    bool secondCopyAsked = false;

    withDialogs([&] { app->copyFromUsb(); },
                [&](ui::PanelDialog& d) {
                    // Only a tick with the worker busy counts, as closing the window is refused
                    // because of the running copy.
                    if (!dynamic_cast<CopyDialog*>(&d) || !app->worker().busy()) return;
                    // close() returns false when the window turns the request down.
                    closed = app->window()->close();
                    const auto asked = ui::askedMessageBoxes().size();
                    app->copyFromUsb();  // a second copy is not started meanwhile
                    // A copy begins with a question, so an unchanged number of boxes shows that
                    // the second call gave up before asking.
                    secondCopyAsked = ui::askedMessageBoxes().size() != asked;
                    buttonIn(d, kCopyCancel)->click();
                });

    EXPECT_FALSE(closed);
    EXPECT_FALSE(secondCopyAsked);
    EXPECT_TRUE(app->window()->isVisible());
}

TEST_F(InstallerScreens, TheSearchRunsOnTheOneSecondTickAndAsksOnlyAfterTheTick)
{
    start();
    answers = {ui::Answer::Yes, ui::Answer::No};  // search; then not now
    std::vector<int> progress;

    withDialogs([&] { app->copyFromUsb(); },
                [&](ui::PanelDialog& d) {
                    if (d.title() != "Searching for USB flash drive...") return;
                    // The flag covers just the call, so a box asked from inside searchTick() fails
                    // the test, while one asked later from the event loop is accepted.
                    auto tick = [&] {
                        inTimerTick = true;
                        app->searchTick();
                        inTimerTick = false;
                    };
                    tick();
                    tick();
                    progress.push_back(ui::findControlAs<QProgressBar>(&d, kSearchProgress)->value());
                    // The drive appears after two ticks that did not find it, so the third is the
                    // one that does.
                    fs::create_directories(options.usb);
                    tick();
                });

    // Two ticks moved the bar to 2. A single entry also shows that the handler ran once: the
    // search dialog was gone by the driver's next tick.
    EXPECT_EQ(progress, std::vector<int> {2});
    EXPECT_EQ(captions(), (std::vector<QString> {" NO USB FLASH DRIVE FOUND", " USB FLASH CARD FOUND"}));
    EXPECT_EQ(ui::askedMessageBoxes()[1].text,
              "A USB flash drive was found. \n Do you wish to search for dryer program files now?");
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
}

TEST_F(InstallerScreens, After90SecondsTheSearchOffersARetryFromZeroAndCancelSearchEndsIt)
{
    start();
    answers = {ui::Answer::Yes, ui::Answer::Retry};
    // The bar is expected at 0 after the retry, so -1 tells a value that was never read from a
    // real one.
    int progressAfterRetry = -1;
    int ticks = 0;

    withDialogs([&] { app->copyFromUsb(); },
                [&](ui::PanelDialog& d) {
                    if (d.title() != "Searching for USB flash drive...") return;
                    auto* bar = ui::findControlAs<QProgressBar>(&d, kSearchProgress);
                    if (ticks < 91) {
                        inTimerTick = true;
                        // The ticks are called directly, so 91 of them take the search past its 90
                        // seconds without any waiting.
                        while (ticks < 91) {
                            app->searchTick();
                            ++ticks;
                        }
                        inTimerTick = false;
                        return;  // the question comes from the event loop
                    }
                    // The first box was the question about the missing drive; the second is the
                    // offer to retry. Until it has been asked there is no restarted search to look
                    // at.
                    if (ui::askedMessageBoxes().size() < 2) return;
                    progressAfterRetry = bar->value();
                    EXPECT_TRUE(app->search().searching());
                    buttonIn(d, kCancelSearch)->click();
                });

    EXPECT_EQ(captions(), (std::vector<QString> {" NO USB FLASH DRIVE FOUND", " COULD NOT DETECT A USB FLASH DRIVE"}));
    EXPECT_EQ(ui::askedMessageBoxes()[1].buttons, ui::MbButtons::RetryCancel);
    EXPECT_EQ(progressAfterRetry, 0);
    EXPECT_FALSE(app->search().searching());
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
}

TEST_F(InstallerScreens, TheTimerKeepsItsPaceWhileTheSearchDialogIsOpen)
{
    // At 5 ms a tick, five steps of the bar take about 25 ms. The app is built by hand below
    // because start() would leave the ticks to the test.
    settings.searchTickMs = 5;
    app = std::make_unique<InstallerApp>(options, settings);
    app->start(true);
    answers = {ui::Answer::Yes, ui::Answer::No};
    int seen = 0;

    withDialogs([&] { app->copyFromUsb(); },
                [&](ui::PanelDialog& d) {
                    if (d.title() != "Searching for USB flash drive...") return;
                    seen = ui::findControlAs<QProgressBar>(&d, kSearchProgress)->value();
                    // The drive is created only once the bar has reached 5, so finding it proves
                    // that ticks kept coming while the dialog was open.
                    if (seen >= 5) fs::create_directories(options.usb);
                });

    // Not an exact 5, since the bar may move on between two looks of the driver.
    EXPECT_GE(seen, 5);
    EXPECT_EQ(captions().back(), " USB FLASH CARD FOUND");
}

TEST_F(InstallerScreens, AProgramThatCannotBeStartedIsReportedAndTheInstallerCloses)
{
    // The disk folder is empty, so neither program can be found. The spaces at both ends of the
    // captions are compared too.
    const struct {
        const char* what;
        std::function<void(InstallerApp&)> press;
        QString text;
        QString caption;
    } cases[] {
        {"START DRYER", [](InstallerApp& a) { a.window()->button(kStartDryerButton)->click(); },
         "Make sure StartDryer.exe file is properly installed in directory \"Hard Disk\".",
         " Could not execute StartDryer Program!       "},
        {"BOOTLOADER", [](InstallerApp& a) { a.window()->button(kBootLoaderButton)->click(); },
         "Make sure BootLoader.exe file is properly installed in directory \"Hard Disk\".",
         " Could not execute BootLoader Program!       "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::clearAskedMessageBoxes();
        // Each case needs a new app, because a failed start ends the one that tried it.
        start();
        c.press(*app);
        // No answer is queued, so the box gets the responder's Cancel. Exactly one box may be
        // asked, and the lines below read it.
        ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
        EXPECT_EQ(ui::askedMessageBoxes()[0].text, c.text);
        EXPECT_EQ(ui::askedMessageBoxes()[0].caption, c.caption);
        EXPECT_TRUE(app->ended());
        EXPECT_FALSE(app->window()->isVisible());
    }
}

TEST_F(InstallerScreens, ExitToWindowsAsksThenOpensTheDiskFolderInTheFileManager)
{
    const fs::path record = dir / "file-manager.txt";
    // The script writes its first argument to a temporary name and then renames it, so the record
    // appears only when complete and the wait below cannot read half of it. printf adds no
    // newline, which lets the content be compared with the path as it is.
    test::writeFile(dir / "file-manager", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".tmp'\nmv '" +
                                              record.string() + ".tmp' '" + record.string() + "'\n");
    // Without the execute bit the script could not be started as a program.
    chmod((dir / "file-manager").c_str(), 0755);
    options.fileManager = (dir / "file-manager").string();
    start();

    // No must leave the installer running, so the same app can be asked again with Yes.
    answers = {ui::Answer::No};
    app->window()->button(kExitToWindowsButton)->click();
    EXPECT_FALSE(app->ended());

    answers = {ui::Answer::Yes};
    app->window()->button(kExitToWindowsButton)->click();
    EXPECT_TRUE(app->ended());
    // The file manager is a process of its own, so its record comes some time after the click. 300
    // turns of 10 ms allow about 3 seconds; if it never comes, the loop ends and the comparison
    // fails.
    for (int i = 0; i < 300 && !fs::exists(record); ++i) test::pump(10);
    EXPECT_EQ(test::readFile(record), options.disk.string());
    ASSERT_EQ(captions(), (std::vector<QString> {" EXITING TO WINDOWS", " EXITING TO WINDOWS"}));
    EXPECT_EQ(ui::askedMessageBoxes()[0].text,
              "Exit to windows? (Dryer Program will not Start.)\n \t\t\t\t\t\t\t\t\t\t  To start dryer later, either: "
              "\n\t\t\t\t\t\t\t\t\t\t      1. Cycle power, or,\n \t\t\t\t\t\t\t\t\t\t\t  2. Use Dryer Icon on desktop.");
    EXPECT_EQ(ui::askedMessageBoxes()[0].icon, ui::MbIcon::Exclamation);
}
