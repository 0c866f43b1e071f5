/*
 * Shows the dryer's hardware choices as indicator groups and steps them through HardwareRules.
 * SELECT keys change the rules, and refresh() then sets the indicators from the rules' view. One
 * set of controls serves two layouts: the constructor builds the standard one and records the
 * places of the controls that move, and applyLayout() switches between them at each opening.
 * Changes stay with the rules until ACCEPT/EXIT, which accepts them, calls the optional callback
 * and ends the run.
 */
#include "setup/hardware_setup_dialog.h"

#include "ui/message_box.h"

#include <QAbstractButton>
#include <QGroupBox>

namespace pelarin::setup {

namespace {

using K = ControlKind;
using D = HardwareSetupDialog;

// Template 301 × 225 dialog units of the System 8 font, made 39 units
// wider so that the group titles are readable.
constexpr QSize kClient {340, 225};

// Indicator rows 11 units apart; each group's SELECT at the same height.
constexpr int kRow = 11;
// Clears the tallest group: its fifth indicator starts at 14 + 4 * 11 = 58 and is 12 high, so it
// ends at 70.
constexpr int kSelectY = 71;

// A control's id and its rectangle in dialog units; applyLayout() turns the units into pixels.
struct Place {
    int id;
    QRect dlu;
};

// Where the controls that move go in the fan-only layout (the rest stay or are hidden).
const Place kFanOnlyPlaces[] {
    {D::kFanHeatersGroup, {2, 2, 108, 98}},
    {D::kFanHeaters[0], {8, 14, 96, 12}},
    {D::kFanHeaters[2], {8, 14 + kRow, 96, 12}},
    {D::kFanHeatersSelect, {8, kSelectY, 64, 25}},
    {D::kFuelGroup, {114, 2, 108, 98}},
    {D::kFuels[0], {120, 14, 96, 12}},
    {D::kFuels[1], {120, 14 + kRow, 96, 12}},
    {D::kFuels[2], {120, 14 + 2 * kRow, 96, 12}},
    {D::kFuels[3], {120, 14 + 3 * kRow, 96, 12}},
    {D::kFuelSelect, {120, kSelectY, 64, 25}},
    {D::kSamplerGroup, {226, 2, 112, 98}},
    {D::kSamplerShown, {232, 14, 100, 12}},
    {D::kSamplerSelect, {232, kSelectY, 64, 25}},
    {D::kLengthGroup, {2, 104, 336, 76}},
    {D::kLengthSelect, {290, 116, 42, 25}},
};
// The model boxes in three columns of five.
QRect lengthBox(HardwareLayout layout, int code)
{
    // Codes run down a column before moving right. Code 7 is column 1, row 2: x = 8 + 50 = 58 and
    // y = 116 + 22 = 138 in the standard layout, or x = 100 at the same height in the fan-only
    // one. Both widths end left of the group's SELECT key.
    const int column = code / 5;
    const int row = code % 5;
    if (layout == HardwareLayout::FanOnly) return {8 + column * 92, 116 + row * kRow, 90, 12};
    return {8 + column * 50, 116 + row * kRow, 48, 12};
}

}  // namespace

HardwareSetupDialog::HardwareSetupDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kClient.width(), kClient.height(), ui::DialogFont::System8)), rules_(state),
      modules_(*this, {kModules.begin(), kModules.end()}), load_(*this, {kLoadSystems.begin(), kLoadSystems.end()}),
      fanHeaters_(*this, {kFanHeaters.begin(), kFanHeaters.end()}), fuel_(*this, {kFuels.begin(), kFuels.end()}),
      length_(*this, {kLengths.begin(), kLengths.end()})
{
    // The indicator groups above were given ids alone; the controls with those ids come into being
    // here, so this must come before anything that looks one up.
    addControls({
        {K::Group, kModulesGroup, "Number Modules", {2, 2, 96, 98}},
        {K::Radio, kModules[0], "One", {8, 14, 70, 12}},
        {K::Radio, kModules[1], "Two", {8, 14 + kRow, 70, 12}},
        {K::Radio, kModules[2], "Three", {8, 14 + 2 * kRow, 70, 12}},
        {K::Button, kModulesSelect, "SELECT", {8, kSelectY, 64, 25}},
        {K::Group, kLoadGroup, "Load System", {102, 2, 80, 98}},
        {K::Radio, kLoadSystems[0], "End Fill", {108, 14, 72, 12}},
        {K::Radio, kLoadSystems[1], "Center Fill", {108, 14 + kRow, 72, 12}},
        {K::Radio, kLoadSystems[2], "Dual Fill", {108, 14 + 2 * kRow, 72, 12}},
        {K::Button, kLoadSelect, "SELECT", {108, kSelectY, 64, 25}},
        {K::Group, kFanHeatersGroup, "Number FH", {186, 2, 70, 98}},
        {K::Radio, kFanHeaters[0], "One", {192, 14, 58, 12}},
        {K::Radio, kFanHeaters[1], "Two", {192, 14 + kRow, 58, 12}},
        {K::Radio, kFanHeaters[2], "Three", {192, 14 + 2 * kRow, 58, 12}},
        {K::Radio, kFanHeaters[3], "Four", {192, 14 + 3 * kRow, 58, 12}},
        {K::Radio, kFanHeaters[4], "Six", {192, 14 + 4 * kRow, 58, 12}},
        {K::Button, kFanHeatersSelect, "SELECT", {192, kSelectY, 58, 25}},
        {K::Group, kFuelGroup, "Fuel", {260, 2, 78, 98}},
        {K::Radio, kFuels[0], "LP", {266, 14, 70, 12}},
        {K::Radio, kFuels[1], "Natural Gas", {266, 14 + kRow, 70, 12}},
        {K::Radio, kFuels[2], "Vapor", {266, 14 + 2 * kRow, 70, 12}},
        {K::Radio, kFuels[3], "Diesel", {266, 14 + 3 * kRow, 70, 12}},
        {K::Button, kFuelSelect, "SELECT", {266, kSelectY, 64, 25}},
        {K::Group, kLengthGroup, "Dryer Length (ft)", {2, 104, 210, 76}},
        {K::Button, kLengthSelect, "SELECT", {162, 116, 44, 25}},
        {K::Group, kRollSizeGroup, "Meter Roll Size", {216, 104, 122, 36}},
        {K::Radio, kFourInch, "4 inch", {222, 118, 54, 12}},
        {K::Radio, kSevenInch, "7 inch", {280, 118, 54, 12}},
        {K::Group, kSamplerGroup, "Moisture Sampler", {216, 144, 122, 50}},
        {K::Check, kSamplerShown, "Enable Cycled Mode", {222, 155, 112, 12}},
        {K::Button, kSamplerSelect, "SELECT", {222, 166, 64, 25}},
        {K::Button, kAccept, "ACCEPT/EXIT", {216, 198, 122, 25}},
    });
    // The length indicators are made from a loop because their texts and places depend on the
    // layout and are worked out from the code. They start as standard, and applyLayout() sets them
    // again at each opening.
    std::vector<ControlSpec> lengths;
    for (int code = 0; code < static_cast<int>(kLengths.size()); ++code)
        lengths.push_back({K::Radio, kLengths[static_cast<std::size_t>(code)], lengthText(HardwareLayout::Standard, code).data(),
                           lengthBox(HardwareLayout::Standard, code)});
    addControls(lengths);
    // Must run after the controls are made and before applyLayout() first moves them. These are
    // the pixel rectangles that bring the standard layout back, and an id missing here would get
    // an empty rectangle there.
    for (const Place& p : kFanOnlyPlaces) standardPlaces_[p.id] = control(p.id)->geometry();

    // The same refresh serves all five groups, since a step in one can alter what the view says
    // about another, such as which fan heater counts are allowed.
    auto after = [this] { refresh(); };
    modules_.cycleWith(kModulesSelect, [this] { rules_.selectModules(); }, after);
    load_.cycleWith(kLoadSelect, [this] { rules_.selectLoadSystem(); }, after);
    fanHeaters_.cycleWith(kFanHeatersSelect, [this] { rules_.selectFanHeaters(); }, after);
    fuel_.cycleWith(kFuelSelect, [this] { rules_.selectFuel(); }, after);
    length_.cycleWith(kLengthSelect, [this] { rules_.selectLength(); }, after);
    onClick(kSamplerSelect, [this] { sampler(); });
    // The rules accept first, so the callback runs with the settings already handed on. The
    // callback may be unset, hence the test.
    onClick(kAccept, [this] {
        rules_.accept();
        if (changed_) changed_();
        done(1);
    });
}

void HardwareSetupDialog::run(QWidget* owner)
{
    // The order matters: the layout is asked of the rules, so they must be opened first, and the
    // indicators are then set on controls that are already in place. All three steps are repeated
    // because the dialog is reused and the layout may differ from last time.
    rules_.open();
    applyLayout();
    refresh();
    runOver(owner, 0);
}

// Sets the places, visibility and titles that differ in full for either layout, so it can be
// called in any order of layouts and does not depend on which one was showing.
void HardwareSetupDialog::applyLayout()
{
    const HardwareLayout layout = rules_.layout();
    const bool fanOnly = layout == HardwareLayout::FanOnly;
    // Of the fan heater indicators, codes 0 and 2 stay visible in the fan-only layout. That is why
    // code 2 moves up to the second row there, the place of the hidden code 1.
    for (int id : {kModulesGroup, kModules[0], kModules[1], kModules[2], kModulesSelect, kLoadGroup, kLoadSystems[0],
                   kLoadSystems[1], kLoadSystems[2], kLoadSelect, kRollSizeGroup, kFourInch, kSevenInch,
                   kFanHeaters[1], kFanHeaters[3], kFanHeaters[4]})
        control(id)->setVisible(!fanOnly);
    // The fan-only places over the standard ones.
    for (const Place& p : kFanOnlyPlaces)
        control(p.id)->setGeometry(fanOnly ? ui::dluRect(p.dlu.x(), p.dlu.y(), p.dlu.width(), p.dlu.height())
                                           : standardPlaces_[p.id]);
    // These boxes need no saved places, as both layouts are computed from the code. The accessible
    // name is set along with the text so that the two stay the same.
    for (int code = 0; code < static_cast<int>(kLengths.size()); ++code) {
        auto* box = controlAs<QAbstractButton>(kLengths[static_cast<std::size_t>(code)]);
        const QRect r = lengthBox(layout, code);
        box->setGeometry(ui::dluRect(r.x(), r.y(), r.width(), r.height()));
        box->setText(qs(lengthText(layout, code)));
        box->setAccessibleName(box->text());
    }
    controlAs<QGroupBox>(kLengthGroup)->setTitle(fanOnly ? "Model Number" : "Dryer Length (ft)");
    controlAs<QGroupBox>(kFanHeatersGroup)->setTitle(fanOnly ? "Number of Fans" : "Number FH");
    fitAlike(client());
}

void HardwareSetupDialog::refresh()
{
    const HardwareRules::View v = rules_.view();
    modules_.show(v.modules);
    load_.show(v.loadSystem);
    fanHeaters_.show(v.fanHeaters);
    // The view decides which counts can be chosen, indexed by the same code as kFanHeaters, so its
    // list must cover all five codes.
    fanHeaters_.enableOnly([&v](int code) { return v.fanHeaterAllowed[static_cast<std::size_t>(code)]; });
    fuel_.show(v.fuel);
    length_.show(v.length);
    // Both roll size indicators come from one flag, so exactly one is set. No key in this dialog
    // is wired to change it.
    setChecked(kFourInch, v.fourInchRolls);
    setChecked(kSevenInch, !v.fourInchRolls);
    setChecked(kSamplerShown, v.sampler);
}

// Taking the sampler away needs no question, while fitting it needs a Yes; No and Cancel leave it
// as it was. The refresh runs in all cases, so the check mark follows the rules and not the click.
void HardwareSetupDialog::sampler()
{
    if (rules_.samplerFitted()) {
        rules_.setSamplerFitted(false);
    } else if (ui::messageBox(this, qs(kSamplerQuestion), qs(kSamplerCaption), ui::MbButtons::YesNoCancel,
                              ui::MbIcon::Question) == ui::Answer::Yes) {
        rules_.setSamplerFitted(true);
    }
    refresh();
}

}  // namespace pelarin::setup
