/*
 * Two table-driven setup dialogs, one for the moisture control printer and one for the moisture
 * sampler. Each constructor lays out its controls from data and hooks the buttons to a rules
 * object built on the dryer state. A click changes the rules first, then refresh() writes their
 * values back to the indicators. run() calls open() on the rules and then refresh() before the
 * dialog is shown, so the controls start from the rules' values.
 */
#include "setup/printer_dialogs.h"

#include "ui/message_box.h"

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Templates in dialog units of the System 8 font.
constexpr QSize kPrinterClient {326, 161};
constexpr QSize kSamplerClient {313, 183};

// Copies a fixed id table into the vector IndicatorGroup keeps. The order carries over, so an id's
// place in the table is its indicator's index.
template <std::size_t N>
std::vector<int> ids(const std::array<int, N>& a)
{
    return {a.begin(), a.end()};
}

}  // namespace

// The printer.

PrinterDialog::PrinterDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kPrinterClient.width(), kPrinterClient.height(), ui::DialogFont::System8)),
      rules_(state), grains_(*this, ids(kGrainShown))
{
    addControls({
        {K::Group, -1, "Print Summary", {2, 2, 160, 44}},
        {K::Button, kPrint, "PRINT MOISTURE CONTROL SUMMARY", {8, 14, 148, 25}},
        {K::Group, -1, "Enable / Disable Printer", {166, 2, 158, 44}},
        {K::Button, kSelect, "SELECT", {172, 14, 50, 25}},
        {K::Check, kEnabled, "Printer is ENABLED", {226, 13, 95, 12}},
        {K::Check, kDisabled, "Printer is DISABLED", {226, 27, 95, 12}},
        {K::Group, -1, "Select Bin #", {2, 50, 160, 72}},
        {K::Box, kBin, "Bin #", {8, 62, 148, 14}},
        {K::Button, kBinUp, "INCREASE", {8, 84, 72, 26}},
        {K::Button, kBinDown, "DECREASE", {84, 84, 72, 26}},
        {K::Group, -1, "Grain Type Selection", {166, 50, 158, 72}},
        {K::Button, kGrains[0], "CORN", {172, 62, 56, 25}},
        {K::Radio, kGrainShown[0], "", {230, 68, 14, 12}},
        {K::Button, kGrains[1], "WHEAT", {248, 62, 56, 25}},
        {K::Radio, kGrainShown[1], "", {306, 68, 14, 12}},
        {K::Button, kGrains[2], "SOYBEANS", {172, 91, 56, 25}},
        {K::Radio, kGrainShown[2], "", {230, 97, 14, 12}},
        {K::Button, kGrains[3], "RICE", {248, 91, 56, 25}},
        {K::Radio, kGrainShown[3], "", {306, 97, 14, 12}},
        {K::Button, kAccept, "ACCEPT / EXIT", {108, 128, 110, 28}},
    });
    // The grain indicators have empty captions, so accessibility tools get their names from here;
    // the order must match kGrainShown.
    const char* const grainNames[4] {"CORN", "WHEAT", "SOYBEANS", "RICE"};
    for (std::size_t i = 0; i < 4; ++i) {
        control(kGrainShown[i])->setAccessibleName(grainNames[i]);
        // Grain types count from 1 while the arrays count from 0: WHEAT at i = 1 calls
        // chooseGrain(2). The type is captured by value, as i is gone when the click comes.
        onClick(kGrains[i], [this, type = static_cast<int>(i) + 1] {
            rules_.chooseGrain(type);
            refresh();
        });
    }
    // Made after addControls because the StepperKeys constructor attaches its click handlers to
    // the two keys at once. No third callback is needed: StepperKeys shows the new bin text itself
    // after each step.
    bin_ = std::make_unique<StepperKeys>(
        *this, kBinUp, kBinDown, kBin,
        [this](bool up) {
            if (up) rules_.binUp();
            else rules_.binDown();
        },
        [this] { return kBinNumberStepper.text(rules_.bin()); });
    onClick(kSelect, [this] {
        rules_.select();
        refresh();
    });
    // The operator may tick either box; ACCEPT / EXIT goes by DISABLED.
    onClick(kEnabled, [this] {
        rules_.tickEnabled();
        // The click has already toggled the box in Qt, so both boxes are set again from the rules,
        // which decide what is ticked.
        refresh();
    });
    onClick(kDisabled, [this] {
        rules_.tickDisabled();
        refresh();
    });
    onClick(kPrint, [this] { print(); });
    onClick(kAccept, [this] {
        rules_.accept();
        done(1);
    });
}

void PrinterDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner, 20);
}

void PrinterDialog::refresh()
{
    setChecked(kEnabled, rules_.enabledBox());
    setChecked(kDisabled, rules_.disabledBox());
    bin_->show();
    // A grain type outside 1 to 4 leaves the indicators as they are.
    const int grain = rules_.grainType();
    // Type 3 checks index 2, SOYBEANS. Without the test, show() would clear all four indicators
    // for an index outside the group.
    if (grain >= 1 && grain <= 4) grains_.show(grain - 1);
}

// Prints and closes at once unless the rules say the printer is disabled. In that case the
// operator is asked first: Yes prints with the flag set to true and closes with 1, No closes with
// 0 without printing, and another answer leaves the dialog open.
void PrinterDialog::print()
{
    if (!rules_.printerDisabled()) {
        rules_.print(false);
        done(1);
        return;
    }
    switch (ui::messageBox(this, qs(kPrintQuestion), qs(kPrintCaption), ui::MbButtons::YesNoCancel, ui::MbIcon::Question)) {
    case ui::Answer::Yes:
        rules_.print(true);
        done(1);
        break;
    case ui::Answer::No: done(0); break;
    default: break;
    }
}

// The sampler.

SamplerDialog::SamplerDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kSamplerClient.width(), kSamplerClient.height(), ui::DialogFont::System8)),
      rules_(state), actions_(*this, ids(kActions)), delays_(*this, ids(kDelays)), maxTimes_(*this, ids(kMaxTimes))
{
    addControls({
        {K::Group, -1, "Sampler Requires Cleaning Action", {2, 2, 309, 44}},
        {K::Button, kActionSelect, "SELECT", {8, 14, 50, 25}},
        {K::Radio, kActions[0], "Shutdown Dryer Immediately", {64, 13, 240, 12}},
        {K::Radio, kActions[1], "Switch to Grain Temperature Moisture Control", {64, 27, 240, 12}},
        {K::Group, -1, "Action Delay Time (Waiting time prior to executing selected action)", {2, 50, 309, 44}},
        {K::Button, kDelaySelect, "SELECT", {8, 62, 50, 25}},
        {K::Radio, kDelays[0], "Zero", {64, 68, 58, 12}},
        {K::Radio, kDelays[1], "1/2 Hour", {124, 68, 58, 12}},
        {K::Radio, kDelays[2], "1 Hour", {184, 68, 58, 12}},
        {K::Radio, kDelays[3], "2 Hour", {244, 68, 62, 12}},
        {K::Group, -1, "Maximum Grain Temperature Operation Time Prior to Shutdown", {2, 98, 309, 44}},
        {K::Button, kMaxTimeSelect, "SELECT", {8, 110, 50, 25}},
        {K::Radio, kMaxTimes[0], "1 Hour", {64, 116, 58, 12}},
        {K::Radio, kMaxTimes[1], "2 Hours", {124, 116, 58, 12}},
        {K::Radio, kMaxTimes[2], "4 Hours", {184, 116, 58, 12}},
        {K::Radio, kMaxTimes[3], "Indefinite", {244, 116, 62, 12}},
        {K::Button, kHelp, "HELP", {2, 150, 90, 30}},
        {K::Button, kAccept, "ACCEPT / OK", {221, 150, 90, 30}},
    });
    // One callback is copied into three handlers. Each SELECT runs its rule step before it, so the
    // group shows the value just reached.
    auto after = [this] { refresh(); };
    actions_.cycleWith(kActionSelect, [this] { rules_.toggleAction(); }, after);
    delays_.cycleWith(kDelaySelect, [this] { rules_.nextDelay(); }, after);
    maxTimes_.cycleWith(kMaxTimeSelect, [this] { rules_.nextMaxTime(); }, after);
    onClick(kHelp, [this] { ui::messageBox(this, qs(kSamplerHelp), qs(kSamplerHelpCaption), ui::MbButtons::OkCancel); });
    // Every change is already on its way.
    onClick(kAccept, [this] { done(1); });
}

void SamplerDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner, 0);
}

void SamplerDialog::refresh()
{
    // The rules' values serve directly as indicator indexes: for delay(), 0 is Zero and 3 is 2
    // Hour. A value outside a group's range leaves that group with nothing checked.
    actions_.show(rules_.action());
    delays_.show(rules_.delay());
    maxTimes_.show(rules_.maxTime());
}

}  // namespace pelarin::setup
