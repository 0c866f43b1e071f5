/*
 * Builds and drives two setup dialogs whose values live in a rules object, not in the controls. A
 * click calls one rules method, then refresh() copies the rules' view() back into the controls, so
 * no control text is read here as input. run() opens the rules and fills the controls before the
 * dialog goes up. ACCEPT hands the values on through the rules and ends with 1, while CANCEL and
 * Escape end with 0 and hand on nothing.
 */
#include "setup/unload_dialogs.h"

#include "ui/message_box.h"

namespace pelarin::setup {

namespace {

using K = ControlKind;

// Layouts in dialog units of the System 8 font.
constexpr QSize kUnloadClient {252, 156};
// The rightmost button ends at 190 + 70 = 260 of 262 units and the bottom row at 120 + 26 = 146 of
// 150, so a control placed further out needs a larger size here.
constexpr QSize kManagerClient {262, 150};

// Callers go on only when the answer equals Yes, so whatever else the box returns counts as a
// refusal.
ui::Answer askStop(QWidget* owner, std::string_view text)
{
    return ui::messageBox(owner, qs(text), qs(kUnloadRatesCaption), ui::MbButtons::YesNo, ui::MbIcon::Error);
}

}  // namespace

// Unload Parameters.

UnloadParametersDialog::UnloadParametersDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kUnloadClient.width(), kUnloadClient.height(), ui::DialogFont::System8)), rules_(state)
{
    // Rectangles are x, y, width and height. Controls with id -1 are not addressed again; the two
    // basis labels have ids because they start empty and refresh() fills them.
    addControls({
        {K::Group, -1, "Set Maximum Unload Rate", {2, 2, 248, 58}},
        {K::Button, kMaxIncrease, "INCREASE", {8, 14, 58, 25}},
        {K::Button, kMaxDecrease, "DECREASE", {70, 14, 58, 25}},
        {K::Box, kMaxBph, "Maximum BPH", {136, 19, 50, 14}},
        {K::Label, -1, "BPH", {188, 21, 18, 10}},
        {K::Box, kMaxPercent, "Maximum %", {208, 19, 26, 14}},
        {K::Label, -1, "%", {236, 21, 10, 10}},
        {K::Label, kMaxBasis, "", {8, 44, 238, 10}},
        {K::Group, -1, "Set Minimum Unload Rate", {2, 64, 248, 58}},
        {K::Button, kMinIncrease, "INCREASE", {8, 76, 58, 25}},
        {K::Button, kMinDecrease, "DECREASE", {70, 76, 58, 25}},
        {K::Box, kMinBph, "Minimum BPH", {136, 81, 50, 14}},
        {K::Label, -1, "BPH", {188, 83, 18, 10}},
        {K::Box, kMinPercent, "Minimum %", {208, 81, 26, 14}},
        {K::Label, -1, "%", {236, 83, 10, 10}},
        {K::Label, kMinBasis, "", {8, 106, 238, 10}},
        {K::Button, kHelp, "HELP", {2, 128, 70, 26}},
        {K::Button, kCancel, "CANCEL", {106, 128, 70, 26}},
        {K::Button, kAccept, "ACCEPT", {180, 128, 70, 26}},
    });
    // For steps that return whether to offer the defaults. refresh() runs before the question, so
    // the user sees the new values behind it. The returned closure copies step and this, because
    // act itself is gone once the constructor ends.
    auto act = [this](bool (UnloadParametersRules::*step)()) {
        return [this, step] {
            const bool ask = (rules_.*step)();
            refresh();
            if (ask) askDefaults();
        };
    };
    auto plain = [this](void (UnloadParametersRules::*step)()) {
        return [this, step] {
            (rules_.*step)();
            refresh();
        };
    };
    // The two steps that move the limits towards each other, maximum down and minimum up, go
    // through act and can raise the question. The two that move them apart return nothing and use
    // plain.
    onClick(kMaxIncrease, plain(&UnloadParametersRules::increaseMaximum));
    onClick(kMaxDecrease, act(&UnloadParametersRules::decreaseMaximum));
    onClick(kMinIncrease, act(&UnloadParametersRules::increaseMinimum));
    onClick(kMinDecrease, plain(&UnloadParametersRules::decreaseMinimum));
    onClick(kHelp, [this] { ui::messageBox(this, qs(kUnloadHelp), qs(kUnloadHelpCaption), ui::MbButtons::OkCancel); });
    onClick(kCancel, [this] { done(0); });
    onClick(kAccept, [this] { accept(); });
    onEscape([this] { done(0); });
}

void UnloadParametersDialog::run(QWidget* owner)
{
    // The rules are opened first because refresh() shows whatever view() holds at that moment.
    rules_.open();
    refresh();
    runOver(owner);
}

void UnloadParametersDialog::refresh()
{
    const UnloadParametersRules::View v = rules_.view();
    setText(kMaxPercent, qs(v.maximumPercent));
    setText(kMaxBph, qs(v.maximumBph));
    setText(kMinPercent, qs(v.minimumPercent));
    setText(kMinBph, qs(v.minimumBph));
    setText(kMaxBasis, qs(v.basis));
    setText(kMinBasis, qs(v.basis));
}

void UnloadParametersDialog::askDefaults()
{
    // A refusal leaves the values as the last step made them and keeps the dialog open; ACCEPT
    // checks them again.
    if (askStop(this, kUnloadRatesQuestion) != ui::Answer::Yes) return;
    rules_.setDefaults();
    refresh();
}

void UnloadParametersDialog::accept()
{
    // The question after a step may have been refused, so the values are checked once more before
    // they are committed. Here a refusal closes the dialog with 0 and skips commit(); Yes loads
    // the defaults, shows them and commits them.
    if (rules_.acceptNeedsDefaults()) {
        if (askStop(this, kUnloadRatesAcceptQuestion) != ui::Answer::Yes) {
            done(0);
            return;
        }
        rules_.setDefaults();
        refresh();
    }
    rules_.commit();
    done(1);
}

// Plenum Temperature Manager.

PlenumTempManagerDialog::PlenumTempManagerDialog(link::DryerState& state)
    : TableDialog(kTitle, dluSize(kManagerClient.width(), kManagerClient.height(), ui::DialogFont::System8)),
      rules_(state), onOff_(*this, {kOn, kOff})
{
    addControls({
        {K::Group, -1, "Plenum Temperature Manager", {2, 2, 258, 40}},
        {K::Button, kSelectOnOff, "SELECT ON / OFF", {8, 12, 96, 25}},
        {K::Radio, kOn, "ON", {116, 17, 50, 14}},
        {K::Radio, kOff, "OFF", {170, 17, 50, 14}},
        {K::Group, -1, "Time Between Steps", {2, 46, 127, 66}},
        {K::Box, kTimeBox, "Time Between Steps", {8, 58, 115, 14}},
        {K::Button, kTimeIncrease, "INCREASE", {8, 78, 56, 25}},
        {K::Button, kTimeDecrease, "DECREASE", {67, 78, 56, 25}},
        {K::Group, -1, "Size of Temperature Steps", {133, 46, 127, 66}},
        {K::Box, kStepBox, "Size of Temperature Steps", {139, 58, 115, 14}},
        {K::Button, kStepIncrease, "INCREASE", {139, 78, 56, 25}},
        {K::Button, kStepDecrease, "DECREASE", {198, 78, 56, 25}},
        {K::Button, kHelp, "HELP", {2, 120, 70, 26}},
        {K::Button, kCancel, "CANCEL", {116, 120, 70, 26}},
        {K::Button, kAccept, "ACCEPT", {190, 120, 70, 26}},
    });
    // The button changes the state through the first callback and updates the display through the
    // second. The radios get no click handler here and serve as indicators.
    onOff_.cycleWith(kSelectOnOff, [this] { rules_.toggle(); }, [this] { refresh(); });
    struct Step {
        int id;
        void (PlenumTempManagerRules::*rule)();
    };
    for (const Step& s : {Step {kTimeIncrease, &PlenumTempManagerRules::increaseTime},
                          Step {kTimeDecrease, &PlenumTempManagerRules::decreaseTime},
                          Step {kStepIncrease, &PlenumTempManagerRules::increaseStep},
                          Step {kStepDecrease, &PlenumTempManagerRules::decreaseStep}}) {
        // The method pointer is copied into the closure, since s refers to a list that is gone
        // after the loop while the handler stays.
        onClick(s.id, [this, rule = s.rule] {
            (rules_.*rule)();
            refresh();
        });
    }
    onClick(kHelp, [this] {
        ui::messageBox(this, qs(kPlenumTempManagerHelp), qs(kPlenumTempManagerHelpCaption), ui::MbButtons::OkCancel);
    });
    onClick(kCancel, [this] { done(0); });
    onClick(kAccept, [this] {
        rules_.accept();
        done(1);
    });
    onEscape([this] { done(0); });
}

void PlenumTempManagerDialog::run(QWidget* owner)
{
    rules_.open();
    refresh();
    runOver(owner);
}

void PlenumTempManagerDialog::refresh()
{
    const PlenumTempManagerRules::View v = rules_.view();
    // The index follows the order in which the ids were given to onOff_: 0 is kOn and 1 is kOff.
    onOff_.show(v.on ? 0 : 1);
    setText(kTimeBox, qs(v.time));
    setText(kStepBox, qs(v.step));
}

}  // namespace pelarin::setup
