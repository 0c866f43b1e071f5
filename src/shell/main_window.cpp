/*
 * Builds the panel's main screen and switches between its views, menus and dialogs. The
 * constructor creates the child windows from one table, registers them by id, and lets applyView()
 * arrange them from the drying mode and view flag in the dryer's shadow. Button presses go through
 * command(), which opens a selection screen or a dialog; a setup screen that closes comes back
 * through returnToMainScreen(), which arranges the view again. Showing a window also raises it, so
 * the order of setShown() calls decides what lies on top. Dialogs that are used repeatedly are
 * created at first use and then kept.
 */
#include "shell/main_window.h"

#include "link/command_table.h"
#include "link/field_table.h"
#include "logging/ui/day_logger_dialog.h"
#include "logging/ui/graph_window.h"
#include "logging/ui/status_chart_window.h"
#include "platform/process.h"
#include "setup/batch_timers_window.h"
#include "shell/defaults_dialog.h"
#include "shell/logic/misc_decision.h"
#include "shell/moisture_setpoint_screen.h"
#include "shell/view_selection_window.h"
#include "shell/warning_window.h"
#include "status/dryer_picture_window.h"
#include "status/plenum_panel_window.h"
#include "status/status_line_window.h"
#include "status/meter_roll_screen.h"
#include "warnings/ui/shutdown_history_dialog.h"
#include "warnings/ui/warning_help_dialog.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/pictures.h"

#include <QPainter>
#include <cstdlib>
#include <unistd.h>

namespace pelarin::shell {

using link::FieldId;
using link::WindowId;

namespace {

constexpr QColor kDryerPicGrey(192, 192, 192);
constexpr QColor kLightGrey(192, 192, 192);

// One row of the window table. The caption flag and background reach only the plain panels made in
// the last branch of createWindows(); the specialised classes are given just the title and
// rectangle.
struct WindowSpec {
    WindowId id;
    const char* title;
    QRect outer;
    bool caption;
    QColor background;
};

// The main screen's windows in creation order (the view selection screen and
// the warning window are made by their own classes in their places).
const WindowSpec kWindows[] {
    {WindowId::AutoStart, " AUTO-START UP WIZARD - 36", {20, 20, 600, 430}, true, Qt::black},
    {WindowId::ViewSelection, "  VIEW SELECTION WINDOW - 04", {100, 50, 450, 275}, true, Qt::black},
    {WindowId::Warning, " WARNING - DRYER SHUTTING DOWN! - 05", {10, 20, 430, 325}, true, QColor(100, 100, 100)},
    {WindowId::LineGraph, " GRAIN TEMPERATURE / MOISTURE", {0, 40, 240, 205}, true, Qt::black},
    {WindowId::AverageValues, " DRYER STATUS CHART", {240, 40, 400, 205}, true, Qt::black},
    {WindowId::BootLoader, " UPDATE DRYER PROGRAMMING", {0, 0, 640, 480}, true, Qt::black},
    {WindowId::CustomView, " PLENUM(S)", {240, 245, 400, 175}, true, Qt::black},
    {WindowId::UnloadStatus, " UNLOAD STATUS", {0, 245, 240, 175}, true, Qt::black},
    {WindowId::DryerLeftStatusBar, " DRYER BAR STATUS", {0, 0, 240, 40}, false, Qt::black},
    {WindowId::DryerRightStatusBar, " DRYER BAR STATUS", {240, 0, 400, 40}, false, Qt::black},
    {WindowId::ButtonBar, " DRYER BAR STATUS", {0, 420, 640, 55}, false, kLightGrey},
    {WindowId::TimerSelect, " SELECT TIMER TO MODIFY - 01", {0, 0, 640, 475}, true, Qt::black},
    {WindowId::TempSelect, " SELECT TEMPERATURE SETPOINT TO MODIFY - 02", {0, 0, 640, 475}, true, Qt::black},
    {WindowId::SetupSelection, " SELECT HARDWARE SETUP PARAMETER TO MODIFY - 03", {0, 0, 640, 475}, true, Qt::black},
    {WindowId::ExtendedSetupSelection, " SELECT SETUP PARAMETER TO MODIFY - 06", {0, 0, 640, 475}, true, Qt::black},
    {WindowId::Graph, " GRAPH OF SELECTED DRYER VARIABLES", {240, 40, 400, 380}, false, kDryerPicGrey},
    {WindowId::DryerPic, " SYSTEM STATUS", {0, 0, 240, 420}, false, kDryerPicGrey},
    {WindowId::BatchDrying, " BATCH DRYING TIMERS", {240, 40, 400, 205}, true, Qt::black},
};

// The face is chosen by two picture numbers, normal and pressed. Only x varies between the
// buttons: a step of 124 with a width of 105 leaves gaps of 19 pixels.
struct MainButtonSpec {
    int command;
    const char* text;
    int x;
    int normal;
    int pressed;
};

constexpr MainButtonSpec kMainButtons[] {
    {kCmdTimers, "TIMERS", 20, 111, 110}, {kCmdTemps, "TEMPS", 144, 109, 108}, {kCmdSetup, "SETUP", 268, 107, 106},
    {kCmdView, "VIEW", 392, 113, 112},    {kCmdMisc, "MISC", 516, 105, 104},
};

// Laid over the MISC button's face by refreshMiscFace() while the button is locked.
constexpr int kMiscLockedPicture = 320;

}  // namespace

// The order of the steps matters: setup_ must exist before createWindows(), which asks it for its
// screens, and the dryer picture's scene can be read only after createWindows() has made that
// window. applyView() comes last, when the windows it shows and hides are registered.
MainWindow::MainWindow(MainWindowContext context) : ctx_(std::move(context))
{
    std::vector<int> buttonPictures;
    for (const auto& b : kMainButtons) buttonPictures.push_back(b.normal);
    pictures_.prepare(buttonPictures);
    // The hooks capture this window, so setup screens can leave or show windows without knowing
    // the main window's class.
    setup_ = std::make_unique<setup::SetupScreens>(
        ctx_.state, registry_,
        setup::SetupHooks {[this](WindowId leaving) { returnToMainScreen(leaving); },
                           [this](WindowId id, bool shown) { setShown(id, shown); }});
    // The extended setup menu's Data Logger Setup button opens the day data logger setup screen.
    setup_->setDataLoggerSetup([this](QWidget* owner) { openDayLoggerSetup(owner); });
    setWindowTitle("PelarinDryer");
    createWindows();
    // Collects the pictures the dryer drawing uses in its present scene, so that they are prepared
    // before the window is first arranged. Items of other kinds are passed over.
    std::vector<int> dryerPictures;
    for (const auto& item : dryerPicture_->currentScene().items)
        if (const auto* image = std::get_if<status::ImageItem>(&item)) dryerPictures.push_back(image->picture);
    pictures_.prepare(dryerPictures);
    setup_->setClock(ctx_.clock);
    createMainButtons();
    // The help button is a control inside the warning window and is looked up by id; if it is not
    // found, nothing is connected.
    if (auto* help = ui::findControlAs<QAbstractButton>(warning_, kWarningHelpButton))
        connect(help, &QAbstractButton::clicked, this, [this] { showWarningHelp(); });
    applyView();
}

warnings::WarningHelpDialog* MainWindow::warningHelp()
{
    if (!help_) {
        // Registered so that the refresh and the timers reach it while it runs.
        help_ = new warnings::WarningHelpDialog(ctx_.paths);
        registry_.add(WindowId::WarningHelp, help_);
    }
    return help_;
}

// Created on first use and registered once, under the same id the timers use. The first callback
// reports whether the history may be cleared and answers false while takeHistoryClear_ is unset.
// The second opens help for a recorded warning over the given window, sharing the one help dialog
// with showWarningHelp().
warnings::ShutdownHistoryDialog* MainWindow::shutdownHistory()
{
    if (!history_) {
        history_ = new warnings::ShutdownHistoryDialog(
            ctx_.recorder, {[this] { return takeHistoryClear_ && takeHistoryClear_(); },
                            [this](warnings::WarningCode code, ui::PanelWindow* over) { warningHelp()->run(code, true, over); }});
        registry_.add(WindowId::ShutdownHistory, history_);
    }
    return history_;
}

// Later calls return the same screen, which lets openMeterScreen() ask it whether it is already
// running.
status::MeterRollSpeedScreen* MainWindow::meterRollScreen()
{
    if (!meterScreen_) {
        meterScreen_ = new status::MeterRollSpeedScreen(ctx_.state);
        registry_.add(WindowId::MeterRollSpeed, meterScreen_);
    }
    return meterScreen_;
}

MoistureSetpointScreen* MainWindow::moistureSetpointScreen()
{
    if (!moistureScreen_) {
        moistureScreen_ = new MoistureSetpointScreen(ctx_.state);
        registry_.add(WindowId::MoistureSetpoint, moistureScreen_);
    }
    return moistureScreen_;
}

// Makes each window of the table hidden and registers it, then shows those of the starting view.
// setShown() does nothing for an id without a window, so the registration has to come first.
void MainWindow::createWindows()
{
    const auto& s = ctx_.settings;
    // Each id is tried against the classes that need their own constructor, then offered to the
    // setup screens. A null answer from setup_->create() means the id is not one of theirs, and a
    // plain panel is made. The chained assignments also keep typed pointers for later use.
    for (const auto& entry : kWindows) {
        ui::PanelWindow* w = nullptr;
        if (entry.id == WindowId::ViewSelection) w = new ViewSelectionWindow(this, entry.title, entry.outer);
        else if (entry.id == WindowId::Warning) w = warning_ = new WarningWindow(this, entry.title, entry.outer, ctx_.state, ctx_.link);
        else if (entry.id == WindowId::DryerRightStatusBar)
            w = statusLine_ = new status::StatusLineWindow(this, entry.title, entry.outer, ctx_.state);
        else if (entry.id == WindowId::CustomView)
            w = plenumPanel_ = new status::PlenumPanelWindow(this, entry.title, entry.outer, ctx_.state);
        else if (entry.id == WindowId::DryerPic)
            w = dryerPicture_ = new status::DryerPictureWindow(this, entry.title, entry.outer, ctx_.state);
        else if (entry.id == WindowId::AverageValues) w = chart_ = new logging::StatusChartWindow(this, entry.title, entry.outer, loggingContext());
        else if (entry.id == WindowId::Graph) w = graph_ = new logging::GraphWindow(this, entry.title, entry.outer, loggingContext());
        else if (auto* screen = setup_->create(entry.id, this, entry.title, entry.outer)) w = screen;
        else w = new ui::PanelWindow(this, entry.title, entry.outer, {entry.caption, true, entry.background});
        w->hide();
        registry_.add(entry.id, w);
    }
    setup_->batchTimers()->setButtonRule([this] { updateBatchTimerButtons(); });
    // The drawing area belongs to the graph window, so it can be registered only after the loop
    // has set graph_. It has its own id and is shown and hidden beside Graph.
    registry_.add(WindowId::DrawGraph, graph_->drawing());

    // Visibility at creation: by the drying mode and the stored view choice.
    const bool continuous = link::readField(ctx_.state.shadow, FieldId::DryingMode) == 0;
    // Uses the stored choice, 0 for the chart and 1 for the graph. The constructor's final
    // applyView() replaces that choice with the one the dryer reports: a stored 1 with bit 0x40
    // clear ends as the chart.
    setShown(WindowId::AverageValues, continuous && s.viewSelection == 0);
    setShown(WindowId::CustomView, s.viewSelection == 0);
    setShown(WindowId::DryerRightStatusBar, true);
    setShown(WindowId::ButtonBar, true);
    setShown(WindowId::Graph, continuous && s.viewSelection == 1);
    setShown(WindowId::DrawGraph, continuous && s.viewSelection == 1);
    setShown(WindowId::DryerPic, true);
}

logging::LoggingContext MainWindow::loggingContext() const
{
    return {ctx_.state, ctx_.paths, ctx_.registry, ctx_.settings, ctx_.logSampler, ctx_.clock};
}

void MainWindow::openDayLoggerSetup(QWidget* owner) { logging::DayLoggerDialog::run(loggingContext(), owner); }

// The click handler copies the command id, so one handler shape serves all the buttons. Each
// button is raised because the ButtonBar window, from y 420 to 475, covers the place where the
// buttons sit, from 427 to 467.
void MainWindow::createMainButtons()
{
    for (std::size_t i = 0; i < std::size(kMainButtons); ++i) {
        const auto& b = kMainButtons[i];
        auto* button = new ui::PictureButton(this, b.command, b.text, QRect(b.x, 427, 105, 40), b.normal, b.pressed);
        connect(button, &QAbstractButton::clicked, this, [this, id = b.command] { command(id); });
        button->raise();
        buttons_[i] = button;
    }
    refreshMiscFace();
}

// Empty slots are skipped, so the search can run before the buttons are made and then gives null.
ui::PictureButton* MainWindow::mainButton(int command) const
{
    for (auto* b : buttons_) {
        if (b && b->controlId() == command) return b;
    }
    return nullptr;
}

// A lock value of exactly 1 selects the locked face; any other value passes 0 as the override.
void MainWindow::refreshMiscFace()
{
    if (auto* misc = mainButton(kCmdMisc))
        misc->setOverridePicture(ctx_.state.panel.miscButtonLock.load() == 1 ? kMiscLockedPicture : 0);
}

// Raising goes with showing, so of two overlapping windows the one shown last is on top. Hiding
// leaves the order of the others alone.
void MainWindow::setShown(WindowId id, bool shown)
{
    ui::PanelWindow* w = window(id);
    if (!w) return;
    w->setVisible(shown);
    if (shown) w->raise();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(255, 0, 0));
    p.setFont(ui::fontByHeight(16, 400));
    // QRect built from two corner points includes both, so this box is 175 pixels wide and 50
    // high.
    p.drawText(QRect(QPoint(25, 250), QPoint(199, 299)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               "BETA VERSION OF SOFTWARE");
}

// Shows the batch timer buttons that the drying mode and criteria flags allow. It runs on each
// applyView() and is also handed to the batch timers window as its button rule, so both paths give
// the same result. Buttons are enabled even when hidden, so one that appears later can be pressed
// at once.
void MainWindow::updateBatchTimerButtons()
{
    const BatchTimerButtons shown = batchTimerButtons(
        static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, FieldId::DryingMode)),
        static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, FieldId::DryingCriteriaFlags)));
    auto* batch = window(WindowId::BatchDrying);
    const std::pair<int, bool> buttons[] {{kBatchHiHeat, shown.hiHeat}, {kBatchLoHeat, shown.loHeat}, {kBatchDry, shown.dry}};
    for (const auto& [id, visible] : buttons) {
        if (QWidget* b = ui::findControl(batch, id)) {
            b->setVisible(visible);
            b->setEnabled(true);
        }
    }
}

// Brings the panels in line with the dryer's own view flag. Bit 0x40 means graph, so flags of 0x48
// give 1 and 0x08 gives 0. The result goes into the settings in memory only; chooseView() is what
// writes the stored value.
void MainWindow::applyView()
{
    ctx_.settings.viewSelection = (link::readField(ctx_.state.shadow, FieldId::ViewAndSelectFlags) & 0x40) ? 1 : 0;
    updateBatchTimerButtons();
    const auto dryingMode = static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, FieldId::DryingMode));
    // Each case sets the same five windows, both shown and hidden, so the outcome does not depend
    // on the arrangement before. A case that left one out would let a panel of the previous view
    // stay visible.
    switch (viewArrangement(dryingMode, ctx_.settings.viewSelection)) {
    case ViewArrangement::Batch:
        setShown(WindowId::DrawGraph, false);
        setShown(WindowId::Graph, false);
        setShown(WindowId::AverageValues, false);
        setShown(WindowId::CustomView, true);
        setShown(WindowId::BatchDrying, true);
        break;
    case ViewArrangement::Graph:
        setShown(WindowId::DrawGraph, true);
        setShown(WindowId::Graph, true);
        setShown(WindowId::AverageValues, false);
        setShown(WindowId::CustomView, false);
        setShown(WindowId::BatchDrying, false);
        break;
    case ViewArrangement::Chart:
        setShown(WindowId::DrawGraph, false);
        setShown(WindowId::Graph, false);
        setShown(WindowId::CustomView, true);
        setShown(WindowId::AverageValues, true);
        setShown(WindowId::BatchDrying, false);
        break;
    }
}

// Graph and BatchDrying are not in this list. showSelection() hides the batch panel itself, and
// the full-width menu it raises covers the graph's rectangle.
void MainWindow::setMainScreenShown(bool shown)
{
    for (WindowId id : {WindowId::DryerRightStatusBar, WindowId::CustomView, WindowId::AverageValues, WindowId::ButtonBar,
                        WindowId::DrawGraph, WindowId::DryerPic})
        setShown(id, shown);
    for (auto* b : buttons_) b->setVisible(shown);
}

// The main screen is hidden before the menu is shown, so the menu ends up raised above what is
// left. Only the setup menu also hides the warning window; the timer and temperature menus leave
// it as it was.
void MainWindow::showSelection(WindowId screen, bool alsoHideWarning)
{
    setMainScreenShown(false);
    if (alsoHideWarning) setShown(WindowId::Warning, false);
    setShown(screen, true);
    setShown(WindowId::BatchDrying, false);
}

// The counterpart of showSelection(). applyView() decides the middle panels afresh, so a drying
// mode changed meanwhile takes effect here.
void MainWindow::returnToMainScreen(WindowId leaving)
{
    setShown(leaving, false);
    setShown(WindowId::DryerPic, true);
    setShown(WindowId::DryerRightStatusBar, true);
    applyView();
    setShown(WindowId::ButtonBar, true);
    // Showing ButtonBar has just raised it over the buttons, so they must be raised after it or
    // they would be covered.
    for (auto* b : buttons_) {
        b->setVisible(true);
        b->raise();
    }
}

// The common entry for button presses and for misc(), which reuses the TEMPS command. Ids it does
// not know are ignored.
void MainWindow::command(int id)
{
    switch (id) {
    case kCmdTimers: showSelection(WindowId::TimerSelect, false); break;
    case kCmdTemps: showSelection(WindowId::TempSelect, false); break;
    case kCmdSetup:
        showSelection(WindowId::SetupSelection, true);
        ctx_.state.panel.viewApplyEnabled.store(0);
        break;
    // Unlike the menus, the view selection opens over the main screen, which stays visible.
    case kCmdView: setShown(WindowId::ViewSelection, true); break;
    case kCmdMisc: misc(); break;
    case kCmdMeterScreen: openMeterScreen(); break;
    case kCmdDefaultsWarning: showDefaultsWarning(); break;
    default: break;
    }
}

// Gathers the panel and shadow values into one struct and leaves the choice to decideMisc(), so
// the rules stay apart from the dialogs. The metering question, when asked, comes before the
// action, and the action follows whatever the answer is.
void MainWindow::misc()
{
    MiscInputs in;
    in.meterSpeedViaScreen = ctx_.state.panel.meterSpeedViaScreen.load();
    in.miscButtonLock = ctx_.state.panel.miscButtonLock.load();
    auto field = [this](FieldId f) { return static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, f)); };
    in.dryingMode = field(FieldId::DryingMode);
    in.unloadMode = field(FieldId::UnloadMode);
    in.dryingCriteriaFlags = field(FieldId::DryingCriteriaFlags);
    in.mcAutoMinutes = field(FieldId::McAutoMinutes);
    in.moistureControlType = field(FieldId::MoistureControlType);
    const MiscPlan plan = decideMisc(in);

    if (plan.askMeterSpeed &&
        ui::messageBox(this, "Do you wish to set the metering rolls speed?", " SET METERING SPEED VIA DISPLAY?",
                       ui::MbButtons::YesNoCancel, ui::MbIcon::Question) == ui::Answer::Yes)
        meterRollScreen()->run(this);
    switch (plan.action) {
    case MiscAction::LikeTemps: command(kCmdTemps); break;
    case MiscAction::MoistureSetpoint: runMoistureSetpoint(); break;
    case MiscAction::EditGrainTempSetpoint: setup_->editMiscSetpoint(setup::Setting::MiscGrainTemp); break;
    case MiscAction::EditLowerThenUpperSetpoint:
        setup_->editMiscSetpoint(setup::Setting::MiscLowerSetpoint);
        setup_->editMiscSetpoint(setup::Setting::MiscUpperSetpoint);
        break;
    // The setpoint opens only after Yes; No and Cancel both end here.
    case MiscAction::LearningQuestionThenMoistureSetpoint:
        if (askLearningPeriod()) runMoistureSetpoint();
        break;
    default:
        break;
    }
}

void MainWindow::runMoistureSetpoint() { moistureSetpointScreen()->run(window(WindowId::LineGraph)); }

bool MainWindow::askLearningPeriod()
{
    return ui::messageBox(this,
                          "The Moisture Control learning period has not expired.  Modifying the MC Setpoint is not "
                          "recommended until the learning period is complete.  Do wish to modify the moisture control "
                          "setpoint?",
                          "MOISTURE CONTROL LEARNING PERIOD STILL ACTIVE", ui::MbButtons::YesNoCancel,
                          ui::MbIcon::Exclamation) == ui::Answer::Yes;
}

void MainWindow::openMeterScreen()
{
    // The pointer is null until the screen is first used, hence the double test. A request that
    // comes while the screen is running is dropped, not nested.
    if (meterScreen_ && meterScreen_->isRunning()) return;
    meterScreenFromKnob_ = true;
    auto field = [this](FieldId f) { return static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, f)); };
    // The tests run from left to right, so the question appears only when the low three bits of
    // the unload mode are 3 and the learning period is active. A mode byte of 0x0B passes too, as
    // 0x0B & 0x07 is 3.
    if ((field(FieldId::UnloadMode) & 0x07) == 3 &&
        learningPeriodActive(field(FieldId::McAutoMinutes), field(FieldId::MoistureControlType)) && !askLearningPeriod())
        return;
    meterRollScreen()->run(this);
    meterScreenFromKnob_ = false;
}

void MainWindow::openHistory()
{
    setShown(WindowId::ViewSelection, false);
    shutdownHistory()->run(this);
}

// The pair is read at the moment of the click, so the help matches the warning the dryer reports
// then.
void MainWindow::showWarningHelp()
{
    const warnings::WarningCode live {
        static_cast<int>(link::readField(ctx_.state.shadow, FieldId::ShutdownNodeId)),
        static_cast<int>(link::readField(ctx_.state.shadow, FieldId::ShutdownWarningId))};
    warningHelp()->run(live, false, warning_);
}

void MainWindow::showDefaultsWarning()
{
    DefaultsDialog dialog;
    dialog.exec();
    // Set after the dialog has closed, however it was closed.
    ctx_.state.panel.defaultsWarningDismissed.store(1);
}

void MainWindow::chooseView(bool graph)
{
    // Start from the flags the dryer reports, not from whatever the request
    // table last held, so the units and safety bits go back unchanged; the
    // two one-shot bits are never part of a view change.
    const auto current = static_cast<std::uint8_t>(link::readField(ctx_.state.shadow, FieldId::ViewAndSelectFlags) & ~0x03);
    // With reported flags of 0x4B, current is 0x48: the graph sends 0x48 and the chart 0x08.
    link::queueWrite(ctx_.state, link::CommandId::SetViewAndSelectFlags, graph ? (current | 0x40) : (current & ~0x40));
    // In batch drying the panels are not rearranged and the selection window stays open behind the
    // message.
    if (link::readField(ctx_.state.shadow, FieldId::DryingMode) != 0) {
        ui::messageBox(window(WindowId::ViewSelection),
                       graph ? "Graph is not available in Batch Drying." : "Status Chart is not available in Batch Drying.",
                       " REQUESTED FUNCTION NOT PERMITTED", ui::MbButtons::Ok);
        return;
    }
    setShown(WindowId::CustomView, !graph);
    setShown(WindowId::AverageValues, !graph);
    setShown(WindowId::DrawGraph, graph);
    setShown(WindowId::Graph, graph);
    setShown(WindowId::ViewSelection, false);
    // The choice is kept only when the store takes it.
    if (StoreDisplaySetting(ctx_.registry, "SCREEN_VIEW_SELECTION", graph ? 1 : 0)) ctx_.settings.viewSelection = graph;
}

namespace {

// The file manager command as an executable path: absolute, or found on PATH.
std::filesystem::path findProgram(const std::string& name)
{
    // A name with a slash is returned unchecked; if it cannot be run, that shows when the program
    // is started.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        // With "/usr/local/bin:/usr/bin" the first cut is at 14, and dropping 15 characters leaves
        // "/usr/bin". That last entry has no colon, so the loop stops after trying it and the
        // empty path tells the caller that nothing was found.
        const auto cut = dirs.find(':');
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, cut)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (cut == std::string_view::npos) break;
        dirs.remove_prefix(cut + 1);
    }
    return {};
}

}  // namespace

void MainWindow::openManuals()
{
    setShown(WindowId::ViewSelection, false);
    const auto folder = ctx_.paths.map("\\hard disk\\manuals");
    const auto program = findProgram(ctx_.fileManager.empty() ? "xdg-open" : ctx_.fileManager);
    // The tests stop at the first failure, so the folder is dereferenced only when the mapping
    // gave one. A missing mapping, a missing program and a failed start all end in the same
    // message.
    if (!folder || program.empty() || !platform::startDetached(program, {folder->string()}))
        ui::messageBox(this, " Trying to Open Manuals", " Could not execute Explorer Program!", ui::MbButtons::Ok);
}

}  // namespace pelarin::shell
