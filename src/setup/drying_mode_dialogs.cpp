/*
 * Runs the drying mode selection and the two setup screens behind it, continuous flow and staged
 * batch. In all three the choices live in a rules object: run() opens it, a key changes it, and
 * refresh() rewrites the controls from it, so no control is itself the record of a choice. The
 * selection commits its mode and passes itself to the matching setup screen; accepting there
 * closes both dialogs with 1. Temperature and timer entry work on the rules' copy().
 */
#include "setup/drying_mode_dialogs.h"

#include "setup/five_speed_dialog.h"
#include "setup/setup_ids.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_entry_dialog.h"
#include "ui/message_box.h"
#include "ui/picture_button.h"

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Shows a text with OK and Cancel and ignores the answer; the staged batch screen also uses it to
// refuse an ACCEPT.
void help(QWidget* owner, std::string_view text, std::string_view caption)
{
    ui::messageBox(owner, qs(text), qs(caption), ui::MbButtons::OkCancel);
}

// Drying Mode Selection. Layouts in dialog units of the System 8 font.
namespace mode {
// The screens reuse numbers, which is why each has its own namespace: 1046 is the staged indicator
// here, the 2 SPEED indicator in flow and the TIME box in batch.
constexpr int kContinuous = 1298, kStaged = 1299, kContinuousShown = 1297, kStagedShown = 1046;
constexpr int kMoistureControlSetup = 1300, kHelp = 1009, kAccept = 1008;
constexpr QSize kClient {260, 150};
constexpr QPoint kSetupPicture {50, 68};  // a 240 × 50 picture
}  // namespace mode

// Continuous Flow Setup.
namespace flow {
constexpr int kTemperature = 1308, kMoisture = 1309, kTemperatureShown = 1310, kMoistureShown = 1311;
constexpr int kTwoSpeed = 1312, kFiveSpeedTemp = 1313, kTwoSpeedShown = 1046, kFiveSpeedTempShown = 1047;
constexpr int kVariable = 1314, kFiveSpeedMoisture = 1315, kVariableShown = 1048, kFiveSpeedMoistureShown = 1050;
constexpr int kAutoCentering = 1316, kAutoCenteringShown = 1051, kFiveSpeedSetup = 1317;
constexpr int kSafety = 1326, kMaxGrainTemp = 1325, kMaxGrainTempBox = 1330;
constexpr int kSensorSelect = 1333, kSensorEnabled = 1334, kSensorDisabled = 1049;
constexpr int kHelp = 1009, kAccept = 1008;
// These groups need ids because refresh() enables and disables them with their contents; groups
// that stay as they are have -1.
constexpr int kTempGroup = 2001, kMoistureGroup = 2002, kFiveSpeedGroup = 2003;  // group boxes: ids of our own
constexpr QSize kClient {420, 228};
}  // namespace flow

// Staged Batch Setup.
namespace batch {
constexpr int kTime = 1311, kTemperature = 1312, kMoisture = 1045;
constexpr int kTimeShown = 1046, kTemperatureShown = 1047, kMoistureShown = 1048, kDescription = 1148;
constexpr int kSingle = 1313, kDual = 1314, kSingleShown = 1049, kDualShown = 1050;
constexpr int kFull = 1315, kTwoThirds = 1316, kHalf = 1317, kFullShown = 1051, kTwoThirdsShown = 1052, kHalfShown = 1053;
constexpr int kSafety = 1321, kMaxTime = 1319, kMaxGrainTemp = 1320, kMaxTimeBox = 1146, kMaxGrainTempBox = 1147;
constexpr int kHelp = 1009, kAccept = 1008;
constexpr int kTempGroup = 2001, kMoistureGroup = 2002;
constexpr QSize kClient {420, 278};
}  // namespace batch

// Width and height are converted separately because horizontal and vertical dialog units have
// different pixel sizes.
QSize pixels(QSize dlu) { return QSize(ui::dluX(dlu.width()), ui::dluY(dlu.height())); }

}  // namespace

// Continuous Flow Setup.

ContinuousFlowDialog::ContinuousFlowDialog(link::DryerState& state, FiveSpeedDialog& fiveSpeed)
    : TableDialog(kTitle, pixels(flow::kClient)), rules_(state), fiveSpeed_(fiveSpeed)
{
    using namespace flow;
    // The scheme radios have no click handlers; they only show the scheme that refresh() finds in
    // the rules. The choosing is done by the buttons beside them.
    addControls({
        {K::Group, -1, "Continuous Flow Control Schemes", {2, 2, 416, 46}},
        {K::Button, kTemperature, "TEMPERATURE", {10, 14, 100, 25}},
        {K::Radio, kTemperatureShown, "", {114, 19, 16, 14}},
        {K::Button, kMoisture, "MOISTURE", {150, 14, 100, 25}},
        {K::Radio, kMoistureShown, "", {254, 19, 16, 14}},
        {K::Group, kTempGroup, "Temp Based Options", {2, 52, 206, 46}},
        {K::Button, kTwoSpeed, "2 SPEED", {10, 64, 76, 25}},
        {K::Radio, kTwoSpeedShown, "", {90, 69, 16, 14}},
        {K::Button, kFiveSpeedTemp, "5 SPEED", {110, 64, 76, 25}},
        {K::Radio, kFiveSpeedTempShown, "", {190, 69, 16, 14}},
        {K::Group, kMoistureGroup, "Moisture Based Options", {212, 52, 206, 46}},
        {K::Button, kVariable, "VARIABLE", {220, 64, 76, 25}},
        {K::Radio, kVariableShown, "", {300, 69, 16, 14}},
        {K::Button, kFiveSpeedMoisture, "5 SPEED", {320, 64, 76, 25}},
        {K::Radio, kFiveSpeedMoistureShown, "", {400, 69, 16, 14}},
        {K::Group, kFiveSpeedGroup, "5 Speed Setup", {2, 102, 136, 88}},
        {K::Button, kAutoCentering, "AUTO CENTERING", {10, 114, 120, 25}},
        {K::Check, kAutoCenteringShown, "ENABLED", {14, 142, 112, 14}},
        {K::Button, kFiveSpeedSetup, "5 SPEED SETUP", {10, 160, 120, 25}},
        {K::Group, -1, "Safety Parameters", {142, 102, 136, 88}},
        {K::Button, kSafety, "DISABLE", {150, 114, 120, 25}},
        {K::Button, kMaxGrainTemp, "MAX GRAIN TEMP", {150, 142, 120, 25}},
        {K::Box, kMaxGrainTempBox, "MAX GRAIN TEMP", {182, 170, 56, 14}},
        {K::Group, -1, "Upper Moisture Sensor", {282, 102, 136, 88}},
        {K::Button, kSensorSelect, "SELECT", {290, 114, 120, 25}},
        {K::Radio, kSensorEnabled, "ENABLED", {294, 146, 112, 14}},
        {K::Radio, kSensorDisabled, "DISABLED", {294, 164, 112, 14}},
        {K::Button, kHelp, "HELP", {2, 196, 90, 28}},
        {K::Button, kAccept, "ACCEPT", {328, 196, 90, 28}},
    });
    // The indicators beside the scheme buttons have no text of their own: they are named after their buttons.
    const std::pair<int, const char*> names[] {{kTemperatureShown, "TEMPERATURE"}, {kMoistureShown, "MOISTURE"},
                                               {kTwoSpeedShown, "2 SPEED"},        {kFiveSpeedTempShown, "5 SPEED"},
                                               {kVariableShown, "VARIABLE"},       {kFiveSpeedMoistureShown, "5 SPEED"}};
    for (const auto& [id, name] : names) control(id)->setAccessibleName(name);
    // Six buttons lead to four schemes. TEMPERATURE and MOISTURE each ask for one scheme of their
    // group, so TEMPERATURE asks for kTemp2Speed even while kTemp5Speed is chosen.
    const std::pair<int, int> schemes[] {{kTemperature, kTemp2Speed}, {kMoisture, kMoisture5Speed}, {kTwoSpeed, kTemp2Speed},
                                         {kFiveSpeedTemp, kTemp5Speed}, {kVariable, kMoistureVariable},
                                         {kFiveSpeedMoisture, kMoisture5Speed}};
    for (const auto& [id, scheme] : schemes) {
        // The scheme is captured by value because the table is local to the constructor.
        onClick(id, [this, scheme] {
            rules_.chooseScheme(scheme);
            refresh();
        });
    }
    onClick(kAutoCentering, [this] {
        rules_.toggleAutoCentering();
        refresh();
    });
    onClick(kSensorSelect, [this] {
        rules_.toggleUpperSensor();
        refresh();
    });
    onClick(kSafety, [this] {
        rules_.toggleSafety();
        refresh();
    });
    // The entry edits the rules' copy within the limits of MaxGrainTemp. Its outcome is not
    // examined here: the refresh simply shows what the copy holds afterwards.
    onClick(kMaxGrainTemp, [this] {
        editTemperature(this, rules_.copy(), limitsOf(Setting::MaxGrainTemp));
        refresh();
    });
    // The 5 speed screen gets the scheme chosen at this moment, which need not have been accepted
    // yet. Nothing shown here is rewritten when it returns.
    onClick(kFiveSpeedSetup, [this] { fiveSpeed_.run(this, rules_.scheme()); });
    onClick(kHelp, [this] { help(this, texts::kContinuousFlowHelp, texts::kCriteriaHelpCaption); });
    onClick(kAccept, [this] { accept(); });
}

// The mode selection is stored anew on each run, so accept() closes the one that opened this
// showing. It may be null, in which case accept() closes only this dialog.
void ContinuousFlowDialog::run(QWidget* owner, ui::PanelDialog* modeSelection)
{
    modeSelection_ = modeSelection;
    rules_.open();
    refresh();
    runOver(owner);
}

void ContinuousFlowDialog::refresh()
{
    using namespace flow;
    // One view is taken for the whole refresh, so the indicators, enabled groups and texts all
    // describe the same moment.
    const ContinuousFlowRules::View v = rules_.view();
    // Each main indicator stands for two schemes. With kTemp5Speed, TEMPERATURE and the
    // temperature group's 5 SPEED are set and the other four are cleared. A scheme that is neither
    // temperature one shows as MOISTURE.
    const bool temperature = v.scheme == kTemp2Speed || v.scheme == kTemp5Speed;
    setChecked(kTemperatureShown, temperature);
    setChecked(kMoistureShown, !temperature);
    setChecked(kTwoSpeedShown, v.scheme == kTemp2Speed);
    setChecked(kFiveSpeedTempShown, v.scheme == kTemp5Speed);
    setChecked(kVariableShown, v.scheme == kMoistureVariable);
    setChecked(kFiveSpeedMoistureShown, v.scheme == kMoisture5Speed);
    // The rules decide which groups can be used. A disabled group still has its indicators set
    // above, so they agree with the scheme.
    enable({kTempGroup, kTwoSpeed, kFiveSpeedTemp, kTwoSpeedShown, kFiveSpeedTempShown}, v.temperatureGroup);
    enable({kMoistureGroup, kVariable, kFiveSpeedMoisture, kVariableShown, kFiveSpeedMoistureShown}, v.moistureGroup);
    enable({kFiveSpeedGroup, kAutoCentering, kAutoCenteringShown, kFiveSpeedSetup}, v.fiveSpeedGroup);
    setChecked(kAutoCenteringShown, v.autoCentering);
    setChecked(kSensorDisabled, v.upperSensorDisabled);
    setChecked(kSensorEnabled, !v.upperSensorDisabled);
    // The button names what a press will do, not the present state: with the safety on it reads
    // DISABLE.
    setText(kSafety, v.safetyOn ? "DISABLE" : "ENABLE");
    enable({kMaxGrainTemp, kMaxGrainTempBox}, v.safetyOn);
    setText(kMaxGrainTempBox, qs(v.maxGrainTempText));
}

// The rules are accepted before either dialog closes. The mode selection is ended first if it is
// still running; moistureControlSetup() then finds it closed and skips its refresh.
void ContinuousFlowDialog::accept()
{
    rules_.accept();
    if (modeSelection_ && modeSelection_->isRunning()) modeSelection_->done(1);
    done(1);
}

// Staged Batch Setup.

StagedBatchDialog::StagedBatchDialog(link::DryerState& state) : TableDialog(kTitle, pixels(batch::kClient)), rules_(state)
{
    using namespace batch;
    // The criteria are check boxes because time and temperature are toggled separately, while
    // plenum and heat are radios that refresh() sets from a single value each.
    addControls({
        {K::Group, -1, "Staged Batch Drying Criteria", {2, 2, 416, 110}},
        {K::Button, kTime, "TIME", {10, 14, 92, 25}},
        {K::Check, kTimeShown, "TIME - Dry Timer(s) must expire before drying is complete", {108, 19, 304, 14}},
        {K::Button, kTemperature, "TEMPERATURE", {10, 41, 92, 25}},
        {K::Check, kTemperatureShown, "TEMPERATURE - Grain Temp must reach setpoint before drying is complete",
         {108, 46, 304, 14}},
        {K::Button, kMoisture, "MOISTURE", {10, 68, 92, 25}},
        {K::Check, kMoistureShown, "MOISTURE - Batch automatic moisture control selected", {108, 73, 304, 14}},
        {K::Box, kDescription, "Staged Batch Drying Criteria", {10, 95, 402, 14}},
        {K::Group, kTempGroup, "Temperature Based Options", {2, 115, 170, 82}},
        {K::Button, kSingle, "SINGLE", {10, 127, 56, 25}},
        {K::Radio, kSingleShown, "Single Plenum", {70, 132, 98, 14}},
        {K::Button, kDual, "DUAL *", {10, 154, 56, 25}},
        {K::Radio, kDualShown, "Dual Plenum", {70, 159, 98, 14}},
        {K::Label, -1, "*Dual mode only available", {10, 181, 158, 8}},
        {K::Label, -1, "on single fan model", {10, 189, 158, 8}},
        {K::Group, kMoistureGroup, "Moisture Based Options", {176, 115, 242, 82}},
        {K::Button, kFull, "FULL", {184, 127, 72, 25}},
        {K::Button, kTwoThirds, "1/3 - 2/3", {260, 127, 72, 25}},
        {K::Button, kHalf, "1/2 - 1/2", {336, 127, 72, 25}},
        {K::Radio, kFullShown, "FULL HEAT", {186, 158, 70, 14}},
        {K::Radio, kTwoThirdsShown, "2/3 HEAT", {262, 158, 70, 14}},
        {K::Radio, kHalfShown, "1/2 HEAT", {338, 158, 70, 14}},
        {K::Group, -1, "Safety Parameters", {2, 201, 416, 42}},
        {K::Button, kSafety, "DISABLE", {10, 213, 90, 25}},
        {K::Button, kMaxTime, "MAX TIME", {112, 213, 70, 25}},
        {K::Box, kMaxTimeBox, "MAX TIME", {186, 218, 44, 16}},
        {K::Button, kMaxGrainTemp, "MAX GRAIN TEMP", {254, 213, 100, 25}},
        {K::Box, kMaxGrainTempBox, "MAX GRAIN TEMP", {358, 218, 52, 16}},
        {K::Button, kHelp, "HELP", {2, 248, 90, 28}},
        {K::Button, kAccept, "ACCEPT", {328, 248, 90, 28}},
    });
    // Binds a key to a rule followed by a refresh, so that no handler can forget the refresh. The
    // rule is moved into the handler and lives as long as it does. HELP and ACCEPT bypass this, as
    // neither changes a choice shown on the screen.
    auto act = [this](int id, std::function<void()> rule) {
        onClick(id, [this, rule = std::move(rule)] {
            rule();
            refresh();
        });
    };
    act(kTime, [this] { rules_.toggleTime(); });
    act(kTemperature, [this] { rules_.toggleTemperature(); });
    act(kMoisture, [this] { rules_.chooseMoisture(); });
    act(kSingle, [this] { rules_.chooseSingle(); });
    // Dual goes through dual() because the rules may refuse it; the other choices are made
    // directly.
    act(kDual, [this] { dual(); });
    act(kFull, [this] { rules_.chooseHeat(StagedBatchRules::Heat::Full); });
    act(kTwoThirds, [this] { rules_.chooseHeat(StagedBatchRules::Heat::TwoThirds); });
    act(kHalf, [this] { rules_.chooseHeat(StagedBatchRules::Heat::Half); });
    act(kSafety, [this] { rules_.toggleSafety(); });
    // Both entries are given this dialog as owner and change only the rules' copy; the refresh in
    // act() then updates the box.
    act(kMaxTime, [this] { editTimer(this, rules_.copy(), limitsOf(Setting::StagedBatchTime)); });
    act(kMaxGrainTemp, [this] { editTemperature(this, rules_.copy(), limitsOf(Setting::MaxGrainTemp)); });
    onClick(kHelp, [this] { help(this, texts::kStagedBatchHelp, texts::kStagedBatchHelpCaption); });
    onClick(kAccept, [this] { accept(); });
}

// open() must come before refresh(), which reads the view the rules have prepared. The selection
// passed in may be null, as on the continuous flow screen.
void StagedBatchDialog::run(QWidget* owner, ui::PanelDialog* modeSelection)
{
    modeSelection_ = modeSelection;
    rules_.open();
    refresh();
    runOver(owner);
}

// chooseDual() returns false when dual is refused, and only then is the message shown. Its answer
// is not used, so Retry does not try again by itself. The refresh in act() follows either way and
// sets the radios to the plenum the rules hold.
void StagedBatchDialog::dual()
{
    if (rules_.chooseDual()) return;
    ui::messageBox(this, qs(texts::kDualRefused), qs(texts::kDualRefusedCaption), ui::MbButtons::RetryCancel,
                   ui::MbIcon::Information);
}

void StagedBatchDialog::refresh()
{
    using namespace batch;
    const StagedBatchRules::View v = rules_.view();
    setChecked(kTimeShown, v.time);
    setChecked(kTemperatureShown, v.temperature);
    setChecked(kMoistureShown, v.moisture);
    setText(kDescription, qs(v.description));
    setChecked(kDualShown, v.dualPlenum);
    setChecked(kSingleShown, !v.dualPlenum);
    // The heat value picks one of three radios: 0 is full, 1 is 2/3 and 2 is 1/2. A value of 1
    // sets only the radio under the 1/3 - 2/3 button.
    setChecked(kFullShown, v.heat == 0);
    setChecked(kTwoThirdsShown, v.heat == 1);
    setChecked(kHalfShown, v.heat == 2);
    enable({kTempGroup, kSingle, kDual, kSingleShown, kDualShown}, v.temperatureGroup);
    enable({kMoistureGroup, kFull, kTwoThirds, kHalf, kFullShown, kTwoThirdsShown, kHalfShown}, v.moistureGroup);
    setText(kSafety, v.safetyOn ? "DISABLE" : "ENABLE");
    // Time and grain temperature have separate flags here, so one limit can be open for entry
    // while the other is not. On the continuous flow screen the safety flag alone decides.
    enable({kMaxTime, kMaxTimeBox}, v.maxTimeEnabled);
    enable({kMaxGrainTemp, kMaxGrainTempBox}, v.maxGrainTempEnabled);
    setText(kMaxTimeBox, qs(v.maxTimeText));
    setText(kMaxGrainTempBox, qs(v.maxGrainTempText));
}

// With no drying criterion chosen nothing is accepted and both dialogs stay open, so the operator
// can choose one. Otherwise the rules are accepted first, then the mode selection is closed if it
// is running, then this screen.
void StagedBatchDialog::accept()
{
    if (!rules_.criterionChosen()) {
        help(this, texts::kNoCriterion, texts::kCriteriaHelpCaption);
        return;
    }
    rules_.accept();
    if (modeSelection_ && modeSelection_->isRunning()) modeSelection_->done(1);
    done(1);
}

// Drying Mode Selection.

DryingModeDialog::DryingModeDialog(link::DryerState& state, ContinuousFlowDialog& continuousFlow,
                                   StagedBatchDialog& stagedBatch)
    : TableDialog(kTitle, pixels(mode::kClient)), rules_(state), continuousFlow_(continuousFlow),
      stagedBatch_(stagedBatch)
{
    using namespace mode;
    addControls({
        {K::Button, kContinuous, "CONTINUOUS FLOW", {10, 10, 115, 30}},
        {K::Button, kStaged, "STAGED BATCH", {135, 10, 115, 30}},
        {K::Radio, kContinuousShown, "CONTINUOUS FLOW", {14, 46, 111, 14}},
        {K::Radio, kStagedShown, "STAGED BATCH", {139, 46, 111, 14}},
        {K::Button, kHelp, "HELP", {10, 112, 80, 28}},
        {K::Button, kAccept, "ACCEPT", {170, 112, 80, 28}},
    });
    // The picture's position is in dialog units and is converted, but its size stays 240 × 50
    // pixels to match the picture.
    auto* setup = new ui::PictureButton(client(), kMoistureControlSetup, "MOISTURE CONTROL SETUP",
                                        QRect(ui::dluX(kSetupPicture.x()), ui::dluY(kSetupPicture.y()), 240, 50),
                                        picture::kMoistureControlSetup, picture::kMoistureControlSetup + 1);
    // The button is made outside addControls(), so its click is connected directly and not through
    // onClick().
    QObject::connect(setup, &QAbstractButton::clicked, setup, [this] { moistureControlSetup(); });
    // The mode keys change only the rules; the choice is committed by ACCEPT or by opening the
    // setup screen.
    onClick(kContinuous, [this] {
        rules_.chooseContinuous();
        refresh();
    });
    onClick(kStaged, [this] {
        rules_.chooseStagedBatch();
        refresh();
    });
    onClick(kHelp, [this] { help(this, texts::kDryingModeHelp, texts::kDryingModeHelpCaption); });
    onClick(kAccept, [this] {
        rules_.commit();
        done(1);
    });
}

// The rules are opened again for each showing, and the first refresh happens before the dialog
// appears.
void DryingModeDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner);
}

void DryingModeDialog::refresh()
{
    using namespace mode;
    // Enforcing the dryer type comes first, so that batchAllowed() and continuous() below answer
    // with it already applied.
    rules_.enforceDryerType();
    enable({kStaged, kStagedShown}, rules_.batchAllowed());
    // The two indicators are set from one flag, so exactly one of them is on.
    setChecked(kContinuousShown, rules_.continuous());
    setChecked(kStagedShown, !rules_.continuous());
}

// Commits the chosen mode, as ACCEPT does, before opening its setup screen, so leaving this dialog
// another way afterwards does not take that commit back.
void DryingModeDialog::moistureControlSetup()
{
    rules_.commit();
    if (rules_.continuous()) continuousFlow_.run(this, this);
    else stagedBatch_.run(this, this);
    // An accepted setup has already ended this dialog through done(1). If the setup was left
    // otherwise, this dialog is still running and its indicators are brought up to date.
    if (isRunning()) refresh();
}

}  // namespace pelarin::setup
