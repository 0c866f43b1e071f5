/*
 * Builds the hardware and extended setup menus from button tables and keeps their buttons in step
 * with the dryer's state. That state is read from the shadow through MenuInputs when a menu is
 * shown and again when it repaints. The hardware menu changes only a button's face, while the
 * extended menu shows or hides buttons and so defers that until after the paint. Three extended
 * buttons ask a question first and act only on Yes.
 */
#include "setup/setup_menus.h"

#include "setup/logic/setup_menu_rules.h"
#include "setup/setup_dialog.h"
#include "setup/setup_ids.h"
#include "ui/message_box.h"
#include "ui/post.h"

namespace pelarin::setup {

namespace {

constexpr QSize kButton {175, 50};

// Columns start at x = 10, 222 and 440, and rows are 70 pixels apart, which leaves 20 between
// buttons 50 high. The last column ends at 440 + 175 = 615.
const PictureButtonSpec kHardwareButtons[] {
    {kDryingModeButton, "Drying Mode", {{10, 20}, kButton}, picture::kDryingMode},
    {kMcSetupButton, "M/C Setup", {{10, 90}, kButton}, picture::kMcSetup},
    {kUnloadParametersButton, "Unload Parameters", {{222, 20}, kButton}, picture::kUnloadParameters},
    {kPlenumTempManagerButton, "Plenum Temp Manager", {{222, 90}, kButton}, picture::kPlenumTempManager},
    {kBurnerModeButton, "Burner Mode", {{222, 160}, kButton}, picture::kBurnerMode},
    {kCalibrateMoistureButton, "Calibrate Moisture Sensor", {{440, 20}, kButton}, picture::kCalibrateMoisture},
    {kExtendedSetupButton, "Extended Setup", {{440, 90}, kButton}, picture::kExtendedSetup},
};

const PictureButtonSpec kExtendedButtons[] {
    {kDiagnosticsButton, "Diagnostics", {{10, 20}, kButton}, picture::kDiagnostics},
    {kDifferentialButton, "Differential", {{10, 90}, kButton}, picture::kDifferential},
    {kPrinterSetupButton, "Printer Setup", {{10, 160}, kButton}, picture::kPrinterSetup},
    {kMeterRollReverseButton, "Meter Roll Reverse", {{10, 230}, kButton}, picture::kMeterRollReverse},
    {kSamplerCycleRateButton, "Sampler Cycle Rate", {{10, 300}, kButton}, picture::kSamplerCycleRate},
    {kBphCalibrationButton, "BPH Calibration", {{222, 20}, kButton}, picture::kBphCalibration},
    {kSetTimeDateButton, "Set Time/Date", {{222, 90}, kButton}, picture::kSetTimeDate},
    {kTempScaleButton, "Temp Scale", {{222, 160}, kButton}, picture::kTempScale},
    {kDryerModelButton, "Dryer Model", {{222, 230}, kButton}, picture::kDryerModel},
    {kDataLoggerSetupButton, "Data Logger Setup", {{440, 20}, kButton}, picture::kDataLoggerSetup},
    {kUserSavedDefaultsButton, "USER SAVED DEFAULTS", {{440, 90}, kButton}, picture::kUserSavedDefaults},
    {kBatchesButton, "Batches", {{440, 160}, kButton}, picture::kBatches},
};

// The longest column, in the extended menu, ends at y = 300 + 50 = 350, so Exit at 395 stays clear
// of it.
constexpr QPoint kExitAt {230, 395};

ui::Answer ask(QWidget* owner, const Question& q, ui::MbButtons buttons, ui::MbIcon icon)
{
    return ui::messageBox(owner, qs(q.text), qs(q.caption), buttons, icon);
}

}  // namespace

// The hardware setup menu.

HardwareSetupMenu::HardwareSetupMenu(QWidget* surface, const QString& title, QRect outer, link::DryerState& state)
    : SelectionScreen(surface, title, outer, kSetupSelectionExit, kExitAt, "EXIT"), state_(state)
{
    for (const auto& button : kHardwareButtons) addPictureButton(client(), button);
    // refreshButtons swaps only the picture; this test is what refuses the click, using the state
    // at that moment.
    setAllowed([this](int id) { return id != kBurnerModeButton || burnerModeAvailable(); });
}

bool HardwareSetupMenu::burnerModeAvailable() const
{
    return MenuInputs::from(state_.shadow).burnerModeShown();
}

void HardwareSetupMenu::refreshButtons()
{
    button(kBurnerModeButton)->setOverridePicture(burnerModeAvailable() ? 0 : picture::kBurnerModeGreyed);
}

void HardwareSetupMenu::showEvent(QShowEvent* event)
{
    refreshButtons();
    SelectionScreen::showEvent(event);
}

void HardwareSetupMenu::paintClient(QPainter& painter, const QRect& dirty)
{
    SelectionScreen::paintClient(painter, dirty);
    // Only the face changes: no widget is shown or hidden here.
    refreshButtons();
}

// The extended setup menu.

ExtendedSetupMenu::ExtendedSetupMenu(QWidget* surface, const QString& title, QRect outer, link::DryerState& state)
    : SelectionScreen(surface, title, outer, kExtendedSetupExit, kExitAt, "EXIT"), state_(state)
{
    for (const auto& button : kExtendedButtons) addPictureButton(client(), button);
    // Until the dryer's switches say otherwise.
    for (int id : {kMeterRollReverseButton, kSamplerCycleRateButton, kDryerModelButton, kBatchesButton})
        button(id)->hide();
    // The menu answers these three itself; its other table buttons do nothing until setAction is
    // called for them.
    setAction(kTempScaleButton, [this] { askUnits(); });
    setAction(kMeterRollReverseButton, [this] { askMeterRollReverse(); });
    setAction(kBatchesButton, [this] { askBatchCounter(); });
}

void ExtendedSetupMenu::refreshButtons()
{
    // Cleared so that a later paint that finds a stale button can post a refresh again.
    refreshPosted_ = false;
    const MenuInputs in = MenuInputs::from(state_.shadow);
    button(kBatchesButton)->setVisible(in.batchesShown());
    button(kSamplerCycleRateButton)->setVisible(in.samplerShown());
}

void ExtendedSetupMenu::showEvent(QShowEvent* event)
{
    // Sets the visibility before the menu's first paint, so that paint does not start from the
    // constructor's hidden buttons.
    refreshButtons();
    SelectionScreen::showEvent(event);
}

void ExtendedSetupMenu::paintClient(QPainter& painter, const QRect& dirty)
{
    SelectionScreen::paintClient(painter, dirty);
    const MenuInputs in = MenuInputs::from(state_.shadow);
    // A button is stale when hidden equals wanted: hidden while batchesShown() is true, or not
    // hidden while it is false.
    const bool stale = button(kBatchesButton)->isHidden() == in.batchesShown() ||
                       button(kSamplerCycleRateButton)->isHidden() == in.samplerShown();
    if (stale && !refreshPosted_) {
        // Showing or hiding a child in the middle of a paint would disturb the paint in progress,
        // so the change is posted. The flag keeps further paints from queueing more of them before
        // refreshButtons has run.
        refreshPosted_ = true;
        ui::post(this, [this] { refreshButtons(); });
    }
}

void ExtendedSetupMenu::askUnits()
{
    // The question is worded from the units in force when it opens. No and Cancel leave them as
    // they are.
    if (ask(this, unitsQuestion(state_.panel.metricUnits.load() != 0), ui::MbButtons::YesNoCancel,
            ui::MbIcon::Information) == ui::Answer::Yes)
        switchUnits(state_);
}

void ExtendedSetupMenu::askMeterRollReverse()
{
    if (ask(this, meterRollReverseQuestion(state_), ui::MbButtons::YesNoCancel, ui::MbIcon::Question) == ui::Answer::Yes)
        toggleMeterRollReverse(state_);
}

void ExtendedSetupMenu::askBatchCounter()
{
    // This box offers no Cancel; an answer other than Yes leaves the counter alone.
    if (ask(this, kBatchCounterQuestion, ui::MbButtons::YesNo, ui::MbIcon::Error) == ui::Answer::Yes)
        clearBatchCounter(state_);
}

}  // namespace pelarin::setup
