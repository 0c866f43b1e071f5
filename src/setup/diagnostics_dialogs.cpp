/*
 * Builds the diagnostics screen and the light output, switch and meter roll screens opened from
 * it. The light and switch screens are tables turned into controls: each row gives a check box and
 * a BitIndicator, and sync() sets the boxes from state_.shadow before opening and after paints.
 * The meter roll screen sends key presses to its rules and rewrites its boxes from them, and run()
 * must reach leave() once the dialog ends. The diagnostics screen runs the others with itself as
 * owner, and keeps its air switch indicator current from a timer as well as after paints.
 */
#include "setup/diagnostics_dialogs.h"

#include "setup/calibration_dialogs.h"
#include "ui/fonts.h"
#include "ui/message_box.h"

#include <QLabel>

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Templates in dialog units of the System 8 font.
constexpr QSize kDiagnosticsClient {289, 236};
constexpr QSize kLightsClient {331, 250};
constexpr QSize kSwitchesClient {310, 258};
constexpr QSize kMeterClient {235, 145};

// The light and switch screens open right of centre so the one below shows.
constexpr int kLightsRight = 20;
constexpr int kSwitchesRight = 40;

// Converts the rule texts for the message box and hands back the answer, which callers compare
// with Yes; No and Cancel therefore count alike.
ui::Answer ask(QWidget* owner, std::string_view text, std::string_view caption, ui::MbButtons buttons, ui::MbIcon icon)
{
    return ui::messageBox(owner, qs(text), qs(caption), buttons, icon);
}

// Makes one indicator per light output for one of the two columns. Both columns use the row's byte
// and mask but read them from different fields: SwitchLightOutputs2 for ACTIVATED,
// SwitchLightOutputs for SHORTED.
std::vector<BitIndicator> lightBits(bool activated)
{
    std::vector<BitIndicator> bits;
    for (const LightOutputRow& r : lightOutputRows())
        bits.push_back({activated ? r.activatedId : r.shortedId,
                        activated ? link::FieldId::SwitchLightOutputs2 : link::FieldId::SwitchLightOutputs, r.byte, r.mask});
    return bits;
}

// Unlike the light outputs, each switch input names its own field, so one set of indicators can
// cover several fields.
std::vector<BitIndicator> switchBits()
{
    std::vector<BitIndicator> bits;
    for (const SwitchInput& s : switchInputs()) bits.push_back({s.id, s.field, s.byte, s.mask});
    return bits;
}

// The switch test's groups: four connectors of ten pins in two columns,
// the three switches in the third, rows 11 units apart.
constexpr int kSwitchRow = 11;
struct GroupPlace {
    SwitchGroup group;
    QRect dlu;
};
// The array's size is fixed by kSwitchGroups, so a group added to the enum needs its place here;
// an entry left out would be zero-filled without a compile error.
constexpr GroupPlace kSwitchPlaces[kSwitchGroups] {
    {SwitchGroup::J6, {2, 2, 106, 126}},          {SwitchGroup::J5, {2, 130, 106, 126}},
    {SwitchGroup::J4, {111, 2, 106, 126}},        {SwitchGroup::J3, {111, 130, 106, 126}},
    {SwitchGroup::Dipswitch, {220, 2, 88, 48}},   {SwitchGroup::Encoder, {220, 53, 88, 48}},
    {SwitchGroup::DryerType, {220, 104, 88, 103}},
};
constexpr int kPinWidth = 24;
// A group without a place gets a null rectangle at 0, 0, so its inputs would be laid out from the
// client's top left corner.
QRect switchGroupRect(SwitchGroup group)
{
    for (const GroupPlace& g : kSwitchPlaces)
        if (g.group == group) return g.dlu;
    return {};
}

}  // namespace

// The light output check.

LightOutputsDialog::LightOutputsDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kLightsClient.width(), kLightsClient.height(), ui::DialogFont::System8)),
      state_(state), activated_(*this, lightBits(true)), shorted_(*this, lightBits(false))
{
    std::vector<ControlSpec> rows;
    int index = 0;
    for (const LightOutputRow& r : lightOutputRows()) {
        // Rows fill columns of eight from the top. Index 9 gives column 1, row 1: x = 2 + 165 =
        // 167 and y = 2 + 27 = 29. Sixteen rows fill the 331 unit width; a seventeenth would start
        // at x = 332, outside it.
        const int x = 2 + (index / 8) * 165;
        const int y = 2 + (index % 8) * 27;
        // data() carries no length, so a label must be null-terminated.
        rows.push_back({K::Group, -1, r.label.data(), {x, y, 162, 26}});
        rows.push_back({K::Check, r.activatedId, "ACTIVATED", {x + 6, y + 11, 74, 12}});
        rows.push_back({K::Check, r.shortedId, "SHORTED", {x + 84, y + 11, 74, 12}});
        ++index;
    }
    addControls(rows);
    addControls({
        {K::Button, kHelp, "HELP", {2, 222, 80, 26}},
        {K::Button, kExit, "EXIT", {249, 222, 80, 26}},
    });
    // A row's boxes are named after the output they show.
    for (const LightOutputRow& r : lightOutputRows()) {
        control(r.activatedId)->setAccessibleName(qs(r.label) + " ACTIVATED");
        control(r.shortedId)->setAccessibleName(qs(r.label) + " SHORTED");
    }
    onClick(kHelp, [this] { ask(this, kLightOutputsHelp, kLightOutputsHelpCaption, ui::MbButtons::OkCancel, ui::MbIcon::None); });
    onClick(kExit, [this] { done(0); });
    onEscape([this] { done(0); });
    // The boxes are output only, so no handler is tied to them; they are set from the shadow after
    // paints.
    syncAfterPaint([this] { sync(); });
}

// The first sync() comes before the dialog opens, so the boxes never start from the previous
// visit's state.
void LightOutputsDialog::run(QWidget* owner)
{
    sync();
    runOver(owner, 0, kLightsRight);
}

// Both columns are read from the same shadow, so the two boxes of an output are brought up to date
// together.
void LightOutputsDialog::sync()
{
    activated_.sync(state_.shadow);
    shorted_.sync(state_.shadow);
}

// The switch test.

SwitchTestDialog::SwitchTestDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kSwitchesClient.width(), kSwitchesClient.height(), ui::DialogFont::System8)),
      state_(state), inputs_(*this, switchBits())
{
    std::vector<ControlSpec> controls;
    for (const GroupPlace& g : kSwitchPlaces) controls.push_back({K::Group, -1, switchGroupTitle(g.group).data(), g.dlu});
    for (const SwitchInput& s : switchInputs()) {
        const QRect g = switchGroupRect(s.group);
        // The first row starts 12 units down, below the group's title. Row 3 of J5 is at 130 + 12
        // + 33 = 175, and a tenth row ends at 12 + 9 × 11 + 11 = 122 within the group's 126.
        const int y = g.y() + 12 + s.row * kSwitchRow;
        // An input without a pin needs no pin label, so its check box takes nearly the whole width
        // of the group.
        if (s.pin.empty()) {
            controls.push_back({K::Check, s.id, s.text.data(), {g.x() + 6, y, g.width() - 10, kSwitchRow}});
            continue;
        }
        controls.push_back({K::Label, -1, s.pin.data(), {g.x() + 4, y, kPinWidth, kSwitchRow}});
        // In a 106 unit group the check box starts 28 units in and is 106 - 7 - 24 = 75 wide,
        // ending 3 units short of the frame.
        controls.push_back({K::Check, s.id, s.text.data(), {g.x() + 4 + kPinWidth, y, g.width() - 7 - kPinWidth, kSwitchRow}});
    }
    // Supply pins carry no switch signal to show, so they get a label and no check box. They use
    // the same row grid as the inputs, so a supply pin's row must not be one an input already has.
    for (const SupplyPin& p : supplyPins()) {
        const QRect g = switchGroupRect(p.group);
        controls.push_back({K::Label, -1, p.label.data(), {g.x() + 4, g.y() + 12 + p.row * kSwitchRow, g.width() - 8, kSwitchRow}});
    }
    addControls(controls);
    addControls({{K::Button, kExit, "EXIT", {220, 226, 88, 28}}});
    // Small indicators, so that ten pins fit a connector's group, and one
    // font for every pin and input: the largest in which the longest is whole.
    client()->setStyleSheet("QCheckBox { spacing: 4px; } QCheckBox::indicator { width: 12px; height: 12px; }");
    QFont font = ui::fontByHeight(15, 400);
    // The font from one input is the starting point for the next, so it ends up fitting them all.
    // The 20 pixels kept free cover the 12 pixel indicator, its 4 pixel spacing and 4 more. The
    // widths are read from the controls, so this has to follow addControls().
    for (const SwitchInput& s : switchInputs()) font = ui::fitToWidth(font, qs(s.text), control(s.id)->width() - 20);
    // The labels all have the id -1 and cannot be told apart by id, so they are found by type.
    for (QLabel* l : client()->findChildren<QLabel*>()) l->setFont(font);
    for (const SwitchInput& s : switchInputs()) control(s.id)->setFont(font);
    // Pinned inputs are named with their pin, which on screen stands in a separate label.
    for (const SwitchInput& s : switchInputs())
        if (!s.pin.empty()) control(s.id)->setAccessibleName(qs(s.pin) + " " + qs(s.text));
    onClick(kExit, [this] { done(0); });
    onEscape([this] { done(0); });
    syncAfterPaint([this] { sync(); });
}

void SwitchTestDialog::run(QWidget* owner)
{
    sync();
    runOver(owner, 0, kSwitchesRight);
}

void SwitchTestDialog::sync() { inputs_.sync(state_.shadow); }

// The meter roll output voltage setup.

MeterOutputDialog::MeterOutputDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kMeterClient.width(), kMeterClient.height(), ui::DialogFont::System8)), rules_(state)
{
    // The maximum group repeats the minimum group 117 units further right: 2 becomes 119, 8
    // becomes 125 and 60 becomes 177. A change to one side needs the same change on the other.
    addControls({
        {K::Group, -1, "Minimum Speed", {2, 2, 114, 64}},
        {K::Button, kMinUp, "UP", {8, 14, 50, 25}},
        {K::Button, kMinDown, "DOWN", {60, 14, 50, 25}},
        {K::Box, kMinPercent, "Minimum Speed %", {8, 44, 50, 14}},
        {K::Box, kMinVoltage, "Minimum Speed V", {60, 44, 50, 14}},
        {K::Label, -1, kMeterRollsOnNote.data(), {2, 70, 114, 12}},
        {K::Group, -1, "Maximum Speed", {119, 2, 114, 64}},
        {K::Button, kMaxUp, "UP", {125, 14, 50, 25}},
        {K::Button, kMaxDown, "DOWN", {177, 14, 50, 25}},
        {K::Box, kMaxPercent, "Maximum Speed %", {125, 44, 50, 14}},
        {K::Box, kMaxVoltage, "Maximum Speed V", {177, 44, 50, 14}},
        {K::Label, -1, kMeterRollsOnNote.data(), {119, 70, 114, 12}},
        {K::Button, kDefault, "DEFAULT", {2, 112, 74, 28}},
        {K::Button, kCancel, "CANCEL", {80, 112, 74, 28}},
        {K::Button, kAccept, "ACCEPT", {159, 112, 74, 28}},
    });
    // The note under each group on one line, centred.
    for (QLabel* note : client()->findChildren<QLabel*>()) {
        note->setWordWrap(false);
        note->setAlignment(Qt::AlignCenter);
        // The font is fitted to the note's width less 8 pixels, because with word wrap off a
        // longer text would be cut.
        note->setFont(ui::fitToWidth(ui::fontByHeight(16, 600), note->text(), note->width() - 8));
    }
    struct Key {
        int id;
        void (MeterOutputRules::*rule)();
    };
    // Five keys differ only in the rule they call, so a table of member functions binds them in
    // one loop.
    for (const Key& k : {Key {kMinUp, &MeterOutputRules::minimumUp}, Key {kMinDown, &MeterOutputRules::minimumDown},
                         Key {kMaxUp, &MeterOutputRules::maximumUp}, Key {kMaxDown, &MeterOutputRules::maximumDown},
                         Key {kDefault, &MeterOutputRules::defaults}}) {
        // The rule is copied into the handler, since the table and k are gone when the key is
        // pressed.
        onClick(k.id, [this, rule = k.rule] {
            (rules_.*rule)();
            refresh();
        });
    }
    // ACCEPT and CANCEL alike: what was sent stays; the rolls return to normal as the screen closes.
    onClick(kAccept, [this] { done(1); });
    onClick(kCancel, [this] { done(0); });
    onEscape([this] { done(0); });
}

// The order matters: open() prepares the values refresh() shows, and leave() follows runOver(), so
// ACCEPT, CANCEL and Escape all pass through it.
void MeterOutputDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner, 0);
    rules_.leave();
}

// Does nothing unless the screen is up or the rules still drive the rolls. If runOver() returns
// afterwards, run() calls leave() as well, so one visit can call it twice.
void MeterOutputDialog::leaveForExit()
{
    if (isRunning() || rules_.driving()) rules_.leave();
}

// Percent and voltage are two texts of the same rule value, so they are always written together.
void MeterOutputDialog::refresh()
{
    setText(kMinPercent, qs(outputPercentText(rules_.minimum())));
    setText(kMinVoltage, qs(outputVoltageText(rules_.minimum())));
    setText(kMaxPercent, qs(outputPercentText(rules_.maximum())));
    setText(kMaxVoltage, qs(outputVoltageText(rules_.maximum())));
}

// System Diagnostics.

DiagnosticsDialog::DiagnosticsDialog(link::DryerState& state, LightOutputsDialog& lights, SwitchTestDialog& switches,
                                     MeterOutputDialog& meterOutput, MoistureCalibrationDialog& calibration)
    : TableDialog(kTitle, dluSize(kDiagnosticsClient.width(), kDiagnosticsClient.height(), ui::DialogFont::System8)),
      state_(state), lights_(lights), switches_(switches), meterOutput_(meterOutput), calibration_(calibration)
{
    addControls({
        {K::Group, -1, "Display I/O Testing", {2, 2, 285, 46}},
        {K::Button, kLightOutputs, "Check Light Outputs", {8, 15, 134, 26}},
        {K::Button, kSwitchWiring, "Check Switch Wiring", {147, 15, 134, 26}},
        {K::Group, -1, "Airswitch", {2, 54, 285, 46}},
        {K::Button, kAirSwitch, "DISABLE Testing", {8, 67, 134, 26}},
        {K::Check, kAirSwitchShown, "Air Switch Testing Disabled", {150, 73, 132, 14}},
        {K::Group, -1, "Metering Rolls", {2, 106, 285, 78}},
        {K::Button, kMeterRolls, "Setup Metering Rolls", {8, 119, 134, 26}},
        {K::Button, kSpeedViaScreen, "Set MR Speed Via Screen", {147, 119, 134, 26}},
        {K::Button, kSensor, "Disable metering rolls sensor failure shutdown", {8, 150, 273, 26}},
        {K::Button, kCalibrate, "Calibrate Moisture Sensors", {2, 200, 140, 30}},
        {K::Button, kHelp, "Help", {147, 200, 68, 30}},
        {K::Button, kExit, "Exit", {219, 200, 68, 30}},
    });
    // Each screen is run with this dialog as its owner. The screens are held by reference and must
    // outlive this dialog.
    onClick(kLightOutputs, [this] { lights_.run(this); });
    onClick(kSwitchWiring, [this] { switches_.run(this); });
    onClick(kMeterRolls, [this] { meterOutput_.run(this); });
    onClick(kCalibrate, [this] { calibration_.run(this); });
    onClick(kAirSwitch, [this] { airSwitch(); });
    onClick(kSpeedViaScreen, [this] { speedSource(); });
    onClick(kSensor, [this] { sensor(); });
    onClick(kHelp, [this] { ask(this, kDiagnosticsHelp, kDiagnosticsHelpCaption, ui::MbButtons::OkCancel, ui::MbIcon::None); });
    onClick(kExit, [this] { done(0); });
    onEscape([this] { done(0); });
    airSwitchTimer_.setInterval(kAirSwitchCheckMs);
    QObject::connect(&airSwitchTimer_, &QTimer::timeout, this, [this] { airSwitchRule(); });
    syncAfterPaint([this] { airSwitchRule(); });
}

// shown_ is reset so that a Withdraw state already present at opening counts as newly entered and
// is acted on at once. The timer runs only between opening and closing.
void DiagnosticsDialog::run(QWidget* owner)
{
    shown_ = AirSwitchShown::Testing;
    airSwitchRule();
    airSwitchTimer_.start();
    runOver(owner, 0);
    airSwitchTimer_.stop();
}

// Acts on entering Withdraw, not on being in it. Going from Disabled to Withdraw enables testing
// once; later passes find shown_ already at Withdraw and send nothing, until the state has been
// left and entered again.
void DiagnosticsDialog::airSwitchRule()
{
    const AirSwitchShown now = airSwitchShown(state_);
    if (now == AirSwitchShown::Withdraw && shown_ != AirSwitchShown::Withdraw) enableAirSwitchTesting(state_);
    shown_ = now;
    // Withdraw is displayed like Testing: the box is clear and the button offers DISABLE.
    const bool disabled = now == AirSwitchShown::Disabled;
    setChecked(kAirSwitchShown, disabled);
    setText(kAirSwitch, disabled ? "ENABLE Testing" : "DISABLE Testing");
}

void DiagnosticsDialog::airSwitch()
{
    const ui::MbButtons yesNo = ui::MbButtons::YesNoCancel;
    switch (airSwitchQuestion(state_)) {
    case AirSwitchQuestion::Enable:
        if (ask(this, kAirSwitchEnable, kAirSwitchCaption, yesNo, ui::MbIcon::Question) == ui::Answer::Yes)
            enableAirSwitchTesting(state_);
        break;
    case AirSwitchQuestion::RecyclePower:
        ask(this, kAirSwitchRecyclePower, kAirSwitchCaption, ui::MbButtons::Ok, ui::MbIcon::Exclamation);
        break;
    case AirSwitchQuestion::Disable:
        // Disabling takes two Yes answers. The second question is asked only after the first Yes,
        // and any other answer to either leaves testing on.
        if (ask(this, kAirSwitchDisable, kAirSwitchCaption, yesNo, ui::MbIcon::Exclamation) == ui::Answer::Yes &&
            ask(this, kAirSwitchConfirm, kAirSwitchConfirmCaption, yesNo, ui::MbIcon::Exclamation) == ui::Answer::Yes)
            disableAirSwitchTesting(state_);
        break;
    }
    // Called directly so that the button and box are brought up to date without waiting for the
    // timer or a paint.
    airSwitchRule();
}

void DiagnosticsDialog::speedSource()
{
    auto& viaScreen = state_.panel.meterSpeedViaScreen;
    const DiagnosticsQuestion q = meterSpeedSourceQuestion(viaScreen.load() == 1);
    // The value is read again once the question is answered, so the switch starts from what it is
    // at that moment: 1 becomes 0 and anything else becomes 1.
    if (ask(this, q.text, q.caption, ui::MbButtons::YesNoCancel, ui::MbIcon::Question) == ui::Answer::Yes)
        viaScreen.store(viaScreen.load() == 1 ? 0 : 1);
}

void DiagnosticsDialog::sensor()
{
    // The rules word the question from the present state, so one button serves both to turn the
    // shutdown off and to turn it on.
    const DiagnosticsQuestion q = meterSensorQuestion(state_);
    if (ask(this, q.text, q.caption, ui::MbButtons::YesNoCancel, ui::MbIcon::Question) == ui::Answer::Yes)
        toggleMeterSensorShutdown(state_);
}

}  // namespace pelarin::setup
