/*
 * Runs the whole panel program on temporary directories and checks which windows, message boxes
 * and dryer requests follow from clicks and dryer values. A test prepares options and stored
 * settings, calls start(), writes values into the shadow table, and then clicks a control or calls
 * a tick by hand. Message boxes are answered by a responder and can be read back afterwards. Work
 * that the program posts for later runs when the test pumps the event loop, so several tests check
 * the state both before and after pumping.
 */
#include "link/command_table.h"
#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "shell/defaults_dialog.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "shell/view_selection_window.h"
#include "shell/warning_window.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "setup/diagnostics_dialogs.h"
#include "setup/setup_screens.h"
#include "warnings/ui/warning_help_dialog.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::shell;
using link::FieldId;
using link::WindowId;

namespace {

class MainScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        test::qtApp();
        // The responder answers at once, so no test stops at a box waiting for a press.
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Ok; });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        // A path with no program behind it makes opening the manuals fail in the same way wherever
        // the tests run. A test that needs a working one sets its own before start().
        options.fileManager = "/nonexistent/file-manager";
    }
    // The responder is shared by the whole test program and would otherwise stay in force for
    // later tests.
    void TearDown() override { ui::setMessageBoxResponder({}); }

    // The program is built from the options as they stand at this call, so changes to them, and to
    // the stored settings, have to come first. main(), shown(), click() and set() all use app and
    // need start() to have run. The short pump lets events queued during start-up be handled.
    PanelApp& start()
    {
        app = std::make_unique<PanelApp>(options);
        app->start(false, false);
        test::pump(10);
        return *app;
    }
    MainWindow& main() { return *app->mainWindow(); }
    // Qt calls a widget visible only if its parents are shown as well. The window must already
    // exist, since the pointer is used without a check.
    bool shown(WindowId id) { return main().window(id)->isVisible(); }
    // The ASSERT leaves this helper but not the calling test, which goes on after the failure is
    // recorded. click() works like a press by hand: a disabled button does nothing, and directly
    // connected handlers have finished when it returns.
    void click(WindowId window, int id)
    {
        auto* b = ui::findControlAs<QAbstractButton>(main().window(window), id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // Writes the value as if the dryer had reported it. The windows are not told, so a test
    // follows it with applyView(), a tick or a click that reads the table.
    void set(FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }

    test::TempDir dir;
    ProgramOptions options;
    // Declared last so that it is destroyed first, while the temporary directory the program works
    // in still exists.
    std::unique_ptr<PanelApp> app;
};

}  // namespace

TEST_F(MainScreen, StartUpCreatesTheWindowsWithTheirGeometryAndVisibility)
{
    start();
    // The geometry is x, y, width, height on a 640 by 480 screen. The visible windows fit together
    // without overlap: the picture fills the left 240 pixels down to 420, the status bar, chart
    // and plenum panel stack beside it at 0, 40 and 245, and the button bar starts at 420.
    struct Case {
        WindowId id;
        const char* title;
        QRect geometry;
        bool visible;
    } cases[] = {
        {WindowId::AutoStart, " AUTO-START UP WIZARD - 36", {20, 20, 600, 430}, false},
        {WindowId::ViewSelection, "  VIEW SELECTION WINDOW - 04", {100, 50, 450, 275}, false},
        {WindowId::Warning, " WARNING - DRYER SHUTTING DOWN! - 05", {10, 20, 430, 325}, false},
        {WindowId::LineGraph, " GRAIN TEMPERATURE / MOISTURE", {0, 40, 240, 205}, false},
        {WindowId::AverageValues, " DRYER STATUS CHART", {240, 40, 400, 205}, true},
        {WindowId::BootLoader, " UPDATE DRYER PROGRAMMING", {0, 0, 640, 480}, false},
        {WindowId::CustomView, " PLENUM(S)", {240, 245, 400, 175}, true},
        {WindowId::UnloadStatus, " UNLOAD STATUS", {0, 245, 240, 175}, false},
        {WindowId::DryerLeftStatusBar, " DRYER BAR STATUS", {0, 0, 240, 40}, false},
        {WindowId::DryerRightStatusBar, " DRYER BAR STATUS", {240, 0, 400, 40}, true},
        {WindowId::ButtonBar, " DRYER BAR STATUS", {0, 420, 640, 55}, true},
        {WindowId::TimerSelect, " SELECT TIMER TO MODIFY - 01", {0, 0, 640, 475}, false},
        {WindowId::TempSelect, " SELECT TEMPERATURE SETPOINT TO MODIFY - 02", {0, 0, 640, 475}, false},
        {WindowId::SetupSelection, " SELECT HARDWARE SETUP PARAMETER TO MODIFY - 03", {0, 0, 640, 475}, false},
        {WindowId::ExtendedSetupSelection, " SELECT SETUP PARAMETER TO MODIFY - 06", {0, 0, 640, 475}, false},
        {WindowId::Graph, " GRAPH OF SELECTED DRYER VARIABLES", {240, 40, 400, 380}, false},
        {WindowId::DryerPic, " SYSTEM STATUS", {0, 0, 240, 420}, true},
        {WindowId::BatchDrying, " BATCH DRYING TIMERS", {240, 40, 400, 205}, false},
    };
    for (const auto& c : cases) {
        const ui::PanelWindow* w = main().window(c.id);
        ASSERT_NE(w, nullptr) << c.title;
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(w->geometry(), c.geometry) << c.title;
        EXPECT_EQ(w->isVisible(), c.visible) << c.title;
    }
    // The buttons are 124 pixels apart and 105 wide, which leaves gaps of 19. Their ids must
    // follow one another from kCmdTimers, as the loop counts up from it.
    const int xs[] {20, 144, 268, 392, 516};
    for (int i = 0; i < 5; ++i) {
        const auto* b = main().mainButton(kCmdTimers + i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->geometry(), QRect(xs[i], 427, 105, 40));
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_EQ(main().size(), QSize(640, 480));
    // No test value was written before this, so start-up itself must put 0xA0 in the shadow table.
    EXPECT_EQ(link::readField(app->state().shadow, FieldId::LoadUnloadFlags), 0xA0);
}

TEST_F(MainScreen, DialogsAreMadeWhenFirstAskedForAndKept)
{
    start();
    // The first screen needs none of them: start-up makes none.
    for (auto* w : main().findChildren<QWidget*>())
        EXPECT_EQ(dynamic_cast<ui::PanelDialog*>(w), nullptr) << w->accessibleName().toStdString();
    for (WindowId id : {WindowId::WarningHelp, WindowId::ShutdownHistory, WindowId::MeterRollSpeed, WindowId::MoistureSetpoint,
                        WindowId::SystemInformation, WindowId::SystemDiagnostics, WindowId::BracketedFiveSpeed})
        EXPECT_EQ(main().window(id), nullptr) << static_cast<int>(id);

    // Made once, registered for the refresh, and the same ever after.
    auto& setup = main().setupScreens();
    // Until this call window() returned null for the dialog. Asking for it builds it and enters it
    // among the windows, and asking again must hand back the same pointer.
    auto* diagnostics = setup.diagnosticsDialog();
    EXPECT_EQ(main().window(WindowId::SystemDiagnostics), diagnostics);
    EXPECT_NE(main().window(WindowId::SwitchTest), nullptr) << "made with the screen that opens it";
    EXPECT_EQ(setup.diagnosticsDialog(), diagnostics);
    auto* help = main().warningHelp();
    EXPECT_EQ(main().window(WindowId::WarningHelp), help);
    EXPECT_EQ(main().warningHelp(), help);
    // Making the dialog must not open it.
    EXPECT_FALSE(help->isVisible());
}

TEST_F(MainScreen, StartsInTheChartViewWhateverTheRegistrySays)
{
    // The store is written before start(), in the directory the program is given, so the saved 1,
    // the graph view, is there to be read and must still be overruled.
    platform::RegistryStore registry(options.config);
    StoreDisplaySetting(registry, "SCREEN_VIEW_SELECTION", 1);
    start();
    EXPECT_TRUE(shown(WindowId::AverageValues));
    EXPECT_TRUE(shown(WindowId::CustomView));
    EXPECT_FALSE(shown(WindowId::Graph));
    EXPECT_EQ(app->settings().viewSelection, 0);
}

TEST_F(MainScreen, ApplyViewArrangesBatchGraphAndChart)
{
    start();
    // Bit 0x40 asks for the graph, but drying modes 1 and 3 win over it: with mode 1 and 0x40 the
    // batch timers and the plenum panel are shown and the graph is not.
    struct Case {
        int dryingMode;
        int viewFlags;
        bool graph, chart, plenum, batch;
    } cases[] = {
        {1, 0x40, false, false, true, true},
        {0, 0x40, true, false, false, false},
        {0, 0x00, false, true, true, false},
        {3, 0x00, false, false, true, true},
    };
    for (const auto& c : cases) {
        set(FieldId::DryingMode, c.dryingMode);
        set(FieldId::ViewAndSelectFlags, c.viewFlags);
        main().applyView();
        EXPECT_EQ(shown(WindowId::Graph), c.graph) << c.dryingMode << "/" << c.viewFlags;
        EXPECT_EQ(shown(WindowId::DrawGraph), c.graph);
        EXPECT_EQ(shown(WindowId::AverageValues), c.chart);
        EXPECT_EQ(shown(WindowId::CustomView), c.plenum);
        EXPECT_EQ(shown(WindowId::BatchDrying), c.batch);
    }
}

TEST_F(MainScreen, BatchTimerButtonsFollowTheDryingMode)
{
    start();
    set(FieldId::DryingMode, 3);
    // The batch panel has to be on the screen first, because a button on a hidden panel counts as
    // not visible whatever its own setting.
    main().applyView();
    auto* batch = main().window(WindowId::BatchDrying);
    EXPECT_TRUE(ui::findControl(batch, kBatchHiHeat)->isVisible());
    EXPECT_FALSE(ui::findControl(batch, kBatchDry)->isVisible());
    set(FieldId::DryingMode, 1);
    // Called without applyView(), so the buttons must follow the new mode while the panel stays
    // where it is.
    main().updateBatchTimerButtons();
    EXPECT_FALSE(ui::findControl(batch, kBatchHiHeat)->isVisible());
    EXPECT_TRUE(ui::findControl(batch, kBatchDry)->isVisible());
}

TEST_F(MainScreen, MainButtonsOpenTheSelectionScreensAndExitReturns)
{
    start();
    struct Case {
        int command;
        WindowId screen;
        int exit;
    } cases[] = {
        {kCmdTimers, WindowId::TimerSelect, kTimerSelectExit},
        {kCmdTemps, WindowId::TempSelect, kTempSelectExit},
        {kCmdSetup, WindowId::SetupSelection, kSetupSelectionExit},
    };
    for (const auto& c : cases) {
        main().mainButton(c.command)->click();
        EXPECT_TRUE(shown(c.screen));
        // The batch panel is in this list but not in the one after the exit: no batch mode is set
        // here, so it has no reason to come back.
        for (WindowId hidden : {WindowId::DryerPic, WindowId::DryerRightStatusBar, WindowId::ButtonBar,
                                WindowId::AverageValues, WindowId::CustomView, WindowId::BatchDrying})
            EXPECT_FALSE(shown(hidden));
        EXPECT_FALSE(main().mainButton(kCmdMisc)->isVisible());
        if (c.command == kCmdSetup) {
            EXPECT_EQ(app->state().panel.viewApplyEnabled.load(), 0);
        }

        click(c.screen, c.exit);
        EXPECT_FALSE(shown(c.screen));
        for (WindowId back : {WindowId::DryerPic, WindowId::DryerRightStatusBar, WindowId::ButtonBar,
                              WindowId::AverageValues, WindowId::CustomView})
            EXPECT_TRUE(shown(back));
        EXPECT_TRUE(main().mainButton(kCmdMisc)->isVisible());
        // Whichever screen was open, the flag must be 1 again after the exit; the setup menu is
        // the one checked above for having cleared it.
        EXPECT_EQ(app->state().panel.viewApplyEnabled.load(), 1);
    }
}

TEST_F(MainScreen, LeavingASelectionScreenShowsAViewChangedMeanwhile)
{
    start();
    main().mainButton(kCmdTimers)->click();
    set(FieldId::ViewAndSelectFlags, 0x40);
    // The test does not call applyView(), so the exit itself must read the flags again. Bringing
    // back the windows that were shown before would give the chart.
    click(WindowId::TimerSelect, kTimerSelectExit);
    EXPECT_TRUE(shown(WindowId::Graph));
    EXPECT_FALSE(shown(WindowId::AverageValues));
}

TEST_F(MainScreen, ExtendedSetupExitGoesBackToTheHardwareMenu)
{
    start();
    main().mainButton(kCmdSetup)->click();
    // The two menus are swapped by hand, so this covers the exit alone. It goes up one level, to
    // the hardware menu, and not to the main screen.
    main().window(WindowId::SetupSelection)->hide();
    main().window(WindowId::ExtendedSetupSelection)->show();
    click(WindowId::ExtendedSetupSelection, kExtendedSetupExit);
    EXPECT_TRUE(shown(WindowId::SetupSelection));
    EXPECT_FALSE(shown(WindowId::DryerPic));
}

TEST_F(MainScreen, GraphViewIsRefusedInBatchDryingButTheRequestStillGoes)
{
    start();
    set(FieldId::DryingMode, 1);
    set(FieldId::ViewAndSelectFlags, 0x80);  // metric units stay as they are
    main().applyView();
    main().mainButton(kCmdView)->click();
    EXPECT_TRUE(shown(WindowId::ViewSelection));
    click(WindowId::ViewSelection, kViewGraph);

    // The count is asserted first because the next lines index the list.
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].text, "Graph is not available in Batch Drying.");
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, " REQUESTED FUNCTION NOT PERMITTED");
    EXPECT_TRUE(link::isPending(app->state(), link::CommandId::SetViewAndSelectFlags));
    // The graph bit is added to the byte the dryer reported: 0x80 | 0x40 = 0xC0. Building the byte
    // from zero would have switched off metric units.
    EXPECT_EQ(link::readField(app->state().request, FieldId::ViewAndSelectFlags), 0xC0);
    EXPECT_TRUE(shown(WindowId::BatchDrying));
    EXPECT_FALSE(shown(WindowId::Graph));
    EXPECT_TRUE(shown(WindowId::ViewSelection));
    // The choice is stored when the view really changes. After the refusal there must be no entry
    // at all, not merely an old value.
    EXPECT_FALSE(platform::RegistryStore(options.config)
                     .read(platform::RegistryRoot::CurrentUser, kDisplaySettingsKey, "SCREEN_VIEW_SELECTION"));
}

TEST_F(MainScreen, GraphAndChartViewAreShownAndRemembered)
{
    start();
    main().mainButton(kCmdView)->click();
    click(WindowId::ViewSelection, kViewGraph);
    EXPECT_TRUE(ui::askedMessageBoxes().empty());
    EXPECT_TRUE(shown(WindowId::Graph));
    EXPECT_FALSE(shown(WindowId::CustomView));
    EXPECT_FALSE(shown(WindowId::ViewSelection));
    // The test opens its own store on the config directory. The load further down goes through the
    // same object and must see 0 after the change back, so a value kept from this first load would
    // fail.
    platform::RegistryStore registry(options.config);
    EXPECT_EQ(LoadDisplaySettings(registry).viewSelection, 1);

    main().mainButton(kCmdView)->click();
    click(WindowId::ViewSelection, kViewChart);
    EXPECT_TRUE(shown(WindowId::AverageValues));
    EXPECT_FALSE(shown(WindowId::Graph));
    EXPECT_EQ(LoadDisplaySettings(registry).viewSelection, 0);
    // Masked to the graph bit, which must be cleared in the request; the other bits are not judged
    // here.
    EXPECT_EQ(link::readField(app->state().request, FieldId::ViewAndSelectFlags) & 0x40, 0);
}

TEST_F(MainScreen, ManualsThatCannotBeOpenedAreSaidSo)
{
    start();
    main().mainButton(kCmdView)->click();
    click(WindowId::ViewSelection, kViewManuals);
    // The selection window closes even though the file manager cannot be started.
    EXPECT_FALSE(shown(WindowId::ViewSelection));
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].text, " Trying to Open Manuals");
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, " Could not execute Explorer Program!");
}

TEST_F(MainScreen, ManualsOpenTheMappedFolderWithTheFileManager)
{
    const auto opener = dir / "opener.sh";
    // The script writes its first argument to this file, which lets the test see the folder the
    // program passed on.
    const auto out = dir / "opened.txt";
    {
        // The stream is a temporary and is closed at the end of the statement. The script must be
        // complete and no longer open for writing before it can be run.
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > " << out.string() << "\n";
    }
    // A newly written file is not executable, so the permission has to be added.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    options.fileManager = opener.string();
    // The expected folder is Manuals under the disk directory, and it is created before the
    // program starts.
    std::filesystem::create_directories(dir / "disk" / "Manuals");
    start();
    main().openManuals();
    for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i) test::pump(10);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, (dir / "disk" / "Manuals").string());
    EXPECT_TRUE(ui::askedMessageBoxes().empty());
}

TEST_F(MainScreen, MiscIsDrawnLockedWhileTheLockIsSet)
{
    start();
    app->state().panel.miscButtonLock = 1;
    // The picture is compared after a pace tick, which carries the lock over to the button.
    // Clearing the lock must bring back the usual picture on the next one.
    app->paceTick();
    EXPECT_EQ(main().mainButton(kCmdMisc)->shownPicture(), 320);
    app->state().panel.miscButtonLock = 0;
    app->paceTick();
    EXPECT_EQ(main().mainButton(kCmdMisc)->shownPicture(), 105);
}

TEST_F(MainScreen, MiscAsksTheLearningQuestionInTheVariableScheme)
{
    start();
    set(FieldId::UnloadMode, 3);
    set(FieldId::McAutoMinutes, 30);
    set(FieldId::MoistureControlType, 0x04);
    main().mainButton(kCmdMisc)->click();
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, "MOISTURE CONTROL LEARNING PERIOD STILL ACTIVE");
    // The responder answers Ok, which is none of these three buttons, so the test judges the
    // question and not what follows from an answer.
    EXPECT_EQ(ui::askedMessageBoxes()[0].buttons, ui::MbButtons::YesNoCancel);
}

TEST_F(MainScreen, DefaultsDipswitchDialogIsOfferedOncePerRunAfterExit)
{
    start();
    ui::setMessageBoxResponder({});
    int dialogs = 0;
    // A running dialog holds up the pump until it is closed, so the press on Exit must be
    // scheduled beforehand. The timer fires after 50 ms, inside the dialog's own event loop, and
    // finds the one dialog running.
    auto pressExitSoon = [&] {
        QTimer::singleShot(50, [&] {
            ASSERT_EQ(ui::PanelDialog::running().size(), 1);
            auto* d = ui::PanelDialog::running().front();
            EXPECT_EQ(d->title(), "Please turn off DEFAULTS dipswitch! - 33");
            ++dialogs;
            ui::findControlAs<QAbstractButton>(d, kDefaultsExitButton)->click();
        });
    };
    pressExitSoon();
    app->state().panel.defaultsSwitchRequest = 1;
    app->afterEvent();
    EXPECT_EQ(dialogs, 0) << "posted, not run inside the check";
    app->state().panel.defaultsSwitchRequest = 1;
    app->afterEvent();  // posted already: not asked twice
    // Both requests were made before this pump, and one dialog must come of them.
    test::pump(200);
    EXPECT_EQ(dialogs, 1);
    // Leaving by the Exit button sets this flag, and the request below must then open nothing. No
    // press is scheduled for that one.
    EXPECT_EQ(app->state().panel.defaultsWarningDismissed.load(), 1);

    app->state().panel.defaultsSwitchRequest = 1;
    app->afterEvent();
    test::pump(100);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(MainScreen, MeterScreenRequestIsTakenOnceAndAsksDuringLearning)
{
    start();
    set(FieldId::UnloadMode, 3);
    set(FieldId::McAutoMinutes, 30);
    set(FieldId::MoistureControlType, 0x04);
    app->state().panel.meterScreenRequest = 1;
    app->afterEvent();
    // The first call resets the request and posts the question, so the second finds nothing to do.
    // Were the request left standing, more than one box could follow.
    app->afterEvent();
    EXPECT_EQ(app->state().panel.meterScreenRequest.load(), 0);
    EXPECT_TRUE(ui::askedMessageBoxes().empty()) << "posted, not run inside the check";
    test::pump(50);
    ASSERT_EQ(ui::askedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::askedMessageBoxes()[0].caption, "MOISTURE CONTROL LEARNING PERIOD STILL ACTIVE");
}

TEST_F(MainScreen, LostConnectionShowsTheWarningWindowWhosePaintAsksForAReconnect)
{
    start();
    app->linkState().lostCountdown = 0;
    // The countdown at 0 means the link is lost, and the fast tick is what brings the window up.
    app->fastTick();
    auto* warning = main().window(WindowId::Warning);
    EXPECT_TRUE(warning->isVisible());
    // repaint() paints before it returns, where update() would wait for the event loop, so the
    // effects of painting can be checked on the next line.
    warning->client()->repaint();
    EXPECT_EQ(app->linkState().reconnectRequest.load(), 1);
    EXPECT_EQ(warning->title(), " CONNECTION TO DRYER LOST!");

    // The block moves one step each time the animation flag is set.
    const auto* ww = main().warningWindow();
    const auto before = ww->animation().step;
    // Three ticks and one paint move the block by one step. The ticks set a flag and do not add
    // up; the step is taken while painting.
    for (int i = 0; i < 3; ++i) app->fastTick();
    warning->client()->repaint();
    EXPECT_EQ(ww->animation().step, before + 1);

    // With the countdown above 0 again, the next tick must hide the window without any click.
    app->linkState().lostCountdown = 10;
    app->fastTick();
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(MainScreen, AShutdownWarningShowsTheWarningViewWithItsCatalogueText)
{
    start();
    set(FieldId::ShutdownNodeId, 2);
    set(FieldId::ShutdownWarningId, 5);
    app->fastTick();
    auto* warning = main().window(WindowId::Warning);
    ASSERT_TRUE(warning->isVisible());
    for (int i = 0; i < 4; ++i) app->paceTick();  // into the visible half of the blink
    // grab() renders the window and so runs its painting, which also sets the title. It has to
    // come before the title is compared.
    const QImage shot = warning->client()->grab().toImage();
    EXPECT_EQ(warning->title(), " WARNING - DRYER SHUTTING DOWN!");
    EXPECT_EQ(shot.pixelColor(200, 50), QColor(255, 0, 0)) << "the red rule under the headline";
    EXPECT_EQ(app->linkState().reconnectRequest.load(), 0) << "only the lost view asks for a reconnect";

    // The link lost as well: the lost view wins.
    app->linkState().lostCountdown = 0;
    // No tick comes between the change and this paint, so painting itself must choose the view,
    // and the shutdown values are still set when it does.
    warning->client()->repaint();
    EXPECT_EQ(warning->title(), " CONNECTION TO DRYER LOST!");
}
