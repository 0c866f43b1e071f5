/*
 * Shows three check boxes for each of six fan/heaters and passes every click to the burner mode
 * rules. The rules object holds the state: a click changes it, then refresh() copies it back to
 * all the boxes. run() opens the rules before the first refresh, and only ACCEPT calls their
 * accept().
 */
#include "setup/burner_mode_dialog.h"

namespace pelarin::setup {

namespace {

using K = ControlKind;
using Box = BurnerModeRules::Box;

// Template 250 × 210 dialog units of the System 8 font, made 10 units
// taller: the six groups in two columns, the ALL keys in a row under them,
// CANCEL and ACCEPT at the bottom right.
constexpr QSize kClient {250, 220};
// Three rows of this height with 2 unit gaps end at 156, just above the ALL keys at 160.
constexpr QSize kGroup {122, 50};

// Even indexes go left and odd ones right, so index 3 (fan/heater 4) lands at 126, 54. Units are
// dialog units, not pixels.
QPoint groupAt(int index) { return {2 + (index % 2) * (kGroup.width() + 2), 2 + (index / 2) * (kGroup.height() + 2)}; }

const char* const kGroupTitles[6] {"Fan/Heater #1", "Fan/Heater #2", "Fan/Heater #3",
                                   "Fan/Heater #4", "Fan/Heater #5", "Fan/Heater #6"};

}  // namespace

BurnerModeDialog::BurnerModeDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kClient.width(), kClient.height(), ui::DialogFont::System8)), rules_(state)
{
    std::vector<ControlSpec> groups;
    for (int i = 0; i < 6; ++i) {
        const QPoint at = groupAt(i);
        const auto n = static_cast<std::size_t>(i);
        // The frame is listed before the controls that lie inside it, and its id of -1 is never
        // used to look it up here.
        groups.push_back({K::Group, -1, kGroupTitles[i], {at, kGroup}});
        groups.push_back({K::Check, kHiLo[n], "HI / LO", {at.x() + 6, at.y() + 12, 62, 12}});
        groups.push_back({K::Check, kOnOff[n], "ON / OFF", {at.x() + 6, at.y() + 24, 62, 12}});
        groups.push_back({K::Check, kAuto[n], "AUTO", {at.x() + 6, at.y() + 36, 62, 12}});
        groups.push_back({K::Button, kSelect[n], "SELECT", {at.x() + 72, at.y() + 16, 44, 25}});
    }
    addControls(groups);
    addControls({
        {K::Button, kAllHiLo, "ALL HI/LO", {2, 160, 80, 26}},
        {K::Button, kAllOnOff, "ALL ON/OFF", {86, 160, 80, 26}},
        {K::Button, kAllAuto, "ALL AUTO", {170, 160, 78, 26}},
        {K::Button, kCancel, "CANCEL", {86, 190, 80, 28}},
        {K::Button, kAccept, "ACCEPT", {170, 190, 78, 28}},
    });
    for (int fanHeater = 1; fanHeater <= 6; ++fanHeater) {
        // The id arrays count from 0 while the rules count fan/heaters from 1, so both numbers are
        // kept.
        const auto n = static_cast<std::size_t>(fanHeater - 1);
        onClick(kSelect[n], [this, fanHeater] {
            rules_.select(fanHeater);
            refresh();
        });
        // The operator may tick the boxes too.
        for (auto [id, box] : {std::pair {kHiLo[n], Box::HiLo}, std::pair {kOnOff[n], Box::OnOff}, std::pair {kAuto[n], Box::Auto}}) {
            onClick(id, [this, fanHeater, box] {
                // The box is not trusted to show the result of its own click: the rules decide,
                // and the refresh then sets all three boxes of every fan/heater to match.
                rules_.toggle(fanHeater, box);
                refresh();
            });
        }
    }
    for (auto [id, box] : {std::pair {kAllHiLo, Box::HiLo}, std::pair {kAllOnOff, Box::OnOff}, std::pair {kAllAuto, Box::Auto}}) {
        onClick(id, [this, box] {
            rules_.all(box);
            refresh();
        });
    }
    onClick(kAccept, [this] {
        rules_.accept();
        done(1);
    });
    // Leaves without accept(); whatever was ticked stays in rules_ until the next run() calls
    // open() again. Escape takes the same way out.
    onClick(kCancel, [this] { done(0); });
    onEscape([this] { done(0); });
}

void BurnerModeDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner, 0);
}

void BurnerModeDialog::refresh()
{
    for (int fanHeater = 1; fanHeater <= 6; ++fanHeater) {
        const auto n = static_cast<std::size_t>(fanHeater - 1);
        // Reads the rules and writes the boxes, never the reverse, so it can be called after any
        // change.
        const BurnerBoxes& b = rules_.boxes(fanHeater);
        setChecked(kHiLo[n], b.hiLo);
        setChecked(kOnOff[n], b.onOff);
        setChecked(kAuto[n], b.automatic);
    }
}

}  // namespace pelarin::setup
