/*
 * Shows the timer settings on four panels and opens the timer entry for the one whose button is
 * pressed. The constructor builds the panels from a local table that ties each window id to a
 * caption, a place and a paint method. The paint methods read the values from the dryer state's
 * shadow each time, so a changed setting appears with the next paint and no copy is kept here.
 * Shared helpers draw the reload values and the limits, all in one font size chosen for the
 * panel's width.
 */
#include "setup/timer_select_screen.h"

#include "setup/logic/timer_texts.h"
#include "setup/setup_dialog.h"
#include "setup/setup_ids.h"
#include "setup/timer_entry_dialog.h"
#include "ui/fonts.h"

#include <QPainter>

namespace pelarin::setup {

using link::FieldId;
using link::WindowId;

namespace {

constexpr QColor kBlue(0, 0, 255);
constexpr QColor kRed(255, 0, 0);
constexpr QColor kPurple(176, 0, 255);
constexpr QColor kDarkBlue(16, 0, 192);
constexpr QColor kGreen(17, 125, 10);
constexpr int kLine = 15;   // the default font's line height
constexpr int kValueX = 215;

const QString kLoadDelayCaption = " Load Startup Delay";
const QString kOutOfGrainCaption = " Out of Grain Timer";
const QString kFanSetupCaption = " Fan Setup";
const QString kUnloadDelayCaption = " Unload Cleanout Delay";

// Used for measuring only: the paint methods spell out their texts again, so a changed wording has
// to be changed in both places. The last two entries stand in for the previous-load lines, whose
// real text is made at paint time.
const char* const kDescriptions[] {
    "Sets the minimum time delay between dryer calling", "for grain and the start of the load motor.",
    "Sets maximum time allowed for dryer to fill.",       "Sets the amount of time unload auger(s) run after",
    "unload system is turned off.",                       "Time delay between multiple fan startup",
    "Time period fans will run after a shutdown",         "Value for previous load operation",
    "was 000 Minutes and 00 Seconds.",
};

// The panels' font: the default font, made smaller where the longest of
// their lines would not fit a panel (the same for all, so the four read alike).
QFont panelFont(int width)
{
    QFont font = ui::fontByHeight(kLine, 400);
    // Each round starts from the font the last one left, so the result fits all the lines. In a
    // client 310 pixels wide the limit is 302, and a line drawn from x 5 then ends by 307.
    for (const char* text : kDescriptions) font = ui::fitToWidth(font, text, width - 8);
    return font;
}

// One line with its top-left corner at `at`.
void line(Canvas& c, QPoint at, QColor colour, const QString& text)
{
    // The font is chosen by the full client width and not by the room right of the start, so the
    // short lines at kValueX get the same size as the long ones.
    c.text(QRect(at, QSize(c.width() - at.x(), kLine)), Qt::AlignLeft | Qt::AlignVCenter, panelFont(c.width()), colour,
           text);
}

// "Reload Value" with the setting below it in minutes and seconds.
void reloadBlock(Canvas& p, int headingY, int seconds)
{
    // Three lines of 15 pixels: a heading at y 10 puts the minutes at 25 and the seconds at 40,
    // and the block ends at 55. It stands right of the buttons, which end at x 203.
    line(p, {kValueX, headingY}, kBlue, "Reload Value");
    line(p, {kValueX, headingY + kLine}, kRed, qs(minutesLine(seconds)));
    line(p, {kValueX, headingY + 2 * kLine}, kRed, qs(secondsLine(seconds)));
}

void defaultAndRange(Canvas& p, Setting setting)
{
    // Both texts come from the setting's limits entry, so what is shown here belongs to the same
    // table the entry dialog is given its limits from.
    const SettingLimits& l = limitsOf(setting);
    line(p, {5, 125}, kPurple, qs(l.defaultLine));
    line(p, {5, 140}, kDarkBlue, qs(l.rangeLine));
}

}  // namespace

TimerSelectScreen::TimerSelectScreen(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                                     ui::WindowRegistry& registry)
    : SelectionScreen(surface, title, outer, kTimerSelectExit, {240, 390}, "SETUP"), state_(state)
{
    struct PanelSpec {
        WindowId id;
        const QString& caption;
        QPoint at;
        void (TimerSelectScreen::*paint)(Canvas&);
    };
    const PanelSpec panels[] {
        {WindowId::LoadDelayChild, kLoadDelayCaption, {0, 0}, &TimerSelectScreen::paintLoadDelay},
        {WindowId::OutOfGrainChild, kOutOfGrainCaption, {316, 0}, &TimerSelectScreen::paintOutOfGrain},
        {WindowId::FanDelayChild, kFanSetupCaption, {0, 191}, &TimerSelectScreen::paintFanSetup},
        {WindowId::UnloadDelayChild, kUnloadDelayCaption, {316, 191}, &TimerSelectScreen::paintUnloadDelay},
    };
    for (const auto& entry : panels) {
        // At 314 by 190 the panels leave a gap of 2 pixels between the columns (316) and 1 between
        // the rows (191). The callback takes its own copy of the method pointer, because the table
        // is gone once the constructor returns and painting happens later.
        PaintedPanel* panel = addPanel(entry.caption, QRect(entry.at, QSize(314, 190)),
                                       [this, paint = entry.paint](Canvas& p) { (this->*paint)(p); });
        registry.add(entry.id, panel);
        QWidget* c = panel->client();
        switch (entry.id) {
        case WindowId::LoadDelayChild:
            addPictureButton(c, {kLoadDelayButton, "Load Delay", {3, 10, 200, 50}, picture::kLoadDelay});
            break;
        case WindowId::OutOfGrainChild:
            addPictureButton(c, {kOutOfGrainButton, "OOG Timer", {3, 10, 200, 50}, picture::kOutOfGrain});
            break;
        case WindowId::UnloadDelayChild:
            addPictureButton(c, {kUnloadDelayButton, "Unload Delay", {3, 10, 200, 50}, picture::kUnloadDelay});
            break;
        // Serves the fan panel, the one with two buttons. A panel added to the table without a
        // case of its own would get these buttons too.
        default:
            addPictureButton(c, {kFanDelayButton, "Fan Delay", {3, 3, 200, 50}, picture::kFanDelay});
            addPictureButton(c, {kCoolDownButton, "Cool Down Timer", {3, 80, 200, 50}, picture::kCoolDown});
            break;
        }
    }
    setAction(kLoadDelayButton, [this] { edit(Setting::LoadDelay); });
    setAction(kOutOfGrainButton, [this] { edit(Setting::OutOfGrain); });
    setAction(kUnloadDelayButton, [this] { edit(Setting::UnloadDelay); });
    setAction(kCoolDownButton, [this] { edit(Setting::CoolDown); });
    setAction(kFanDelayButton, [this] {
        // The fan delay is kept under different settings depending on the dryer type, so the
        // choice is made from the flags at the press.
        edit(fanDelaySetting(static_cast<std::uint8_t>(link::readField(state_.shadow, FieldId::DryerTypeFlags))));
    });
}

// The result can be dropped: the panels show what the shadow holds, whether or not a command was
// queued.
void TimerSelectScreen::edit(Setting setting) { editTimer(this, state_, setting); }

int TimerSelectScreen::seconds(FieldId field) const { return static_cast<int>(link::readField(state_.shadow, field)); }

void TimerSelectScreen::paintLoadDelay(Canvas& p)
{
    reloadBlock(p, 10, seconds(FieldId::LoadDelayPreset));
    line(p, {5, 70}, Qt::black, "Sets the minimum time delay between dryer calling");
    line(p, {5, 90}, Qt::black, "for grain and the start of the load motor.");
    defaultAndRange(p, Setting::LoadDelay);
}

void TimerSelectScreen::paintOutOfGrain(Canvas& p)
{
    reloadBlock(p, 10, seconds(FieldId::OutOfGrainPreset));
    // The preset above comes from the shadow, but the duration of the previous load comes from the
    // panel's own state; the moisture control type also has a part in the two lines.
    const auto previous = previousLoadLines(static_cast<std::uint8_t>(link::readField(state_.shadow, FieldId::MoistureControlType)),
                                            state_.panel.previousLoadSeconds.load());
    line(p, {5, 60}, kGreen, qs(previous.first));
    line(p, {5, 75}, kGreen, qs(previous.second));
    line(p, {5, 100}, Qt::black, "Sets maximum time allowed for dryer to fill.");
    defaultAndRange(p, Setting::OutOfGrain);
}

void TimerSelectScreen::paintFanSetup(Canvas& p)
{
    // Two settings share this panel, with blocks at 3 to 48 and 80 to 125. The default and range
    // lines are left out: at 125 and 140 they would run into the description at 135.
    reloadBlock(p, 3, seconds(FieldId::FanDelayPreset));
    reloadBlock(p, 80, seconds(FieldId::CoolDownPreset));
    line(p, {5, 58}, Qt::black, "Time delay between multiple fan startup");
    line(p, {5, 135}, Qt::black, "Time period fans will run after a shutdown");
}

void TimerSelectScreen::paintUnloadDelay(Canvas& p)
{
    reloadBlock(p, 10, seconds(FieldId::UnloadDelayPreset));
    line(p, {5, 70}, Qt::black, "Sets the amount of time unload auger(s) run after");
    line(p, {5, 90}, Qt::black, "unload system is turned off.");
    defaultAndRange(p, Setting::UnloadDelay);
}

}  // namespace pelarin::setup
