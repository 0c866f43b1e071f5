/*
 * Paints three columns of batch timers from the dryer's shadow table and opens the preset editor
 * when a button is clicked. Each paint reads the fields afresh, picks the layout from
 * batchTimersView, and afterwards hands the owner's button rule to ui::post. A press travels from
 * pressed to clicked through a per-button flag, which endHeldPresses() can set in between to
 * cancel the click. The window holds the dryer state by reference, so that state must outlive it.
 */
#include "setup/batch_timers_window.h"

#include "setup/logic/setting_limits.h"
#include "setup/logic/timer_texts.h"
#include "setup/selection_screen.h"
#include "setup/setup_dialog.h"
#include "setup/setup_ids.h"
#include "setup/timer_entry_dialog.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/post.h"

#include <QPainter>
#include <QStringList>

namespace pelarin::setup {

using link::FieldId;

namespace {

constexpr QColor kDryColour(200, 200, 0);
constexpr QColor kCoolColour(0, 0, 250);
constexpr QColor kUnloadColour(0, 250, 0);
constexpr QColor kGridGrey(150, 150, 150);

struct ButtonSpec {
    int id;
    const char* text;
    QRect geometry;
    Setting preset;
};

// DRY and HI HEAT both edit the dry preset. DRY and LO HEAT overlap, covering y 110 to 164 and 140
// to 164 in the same column, so the button rule has to keep them from showing together.
const ButtonSpec kButtons[] {
    {kBatchDry, "DRY", {5, 110, 110, 55}, Setting::DryPreset},
    {kBatchHiHeat, "HI HEAT", {7, 55, 110, 25}, Setting::DryPreset},
    {kBatchLoHeat, "LO HEAT", {7, 140, 110, 25}, Setting::LoHeatPreset},
    {kBatchCool, "COOL", {138, 110, 110, 55}, Setting::CoolPreset},
    {kBatchUnload, "UNLOAD", {273, 110, 110, 55}, Setting::UnloadPreset},
};

// A rectangle given by its corners, right and bottom outside it.
QRect box(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// One timer's fields with the places its texts go, so that the same two drawing functions serve
// the single and the split layout.
struct Column {
    FieldId remaining;
    FieldId preset;
    QColor colour;
    QRect presetBox;
    QRect minutesBox;
    QRect secondsBox;
};

// Remaining minutes and seconds, each in its own box.
void drawTime(Canvas& c, const link::ByteTable& shadow, const Column& col, int minutesHeight)
{
    // The field counts seconds: 754 is drawn as 12 in the minutes box and 34 in the seconds box,
    // and 605 as 10 and 05 because the seconds are padded to two digits.
    const auto left = static_cast<int>(link::readField(shadow, col.remaining));
    c.text(col.minutesBox, Qt::AlignRight | Qt::AlignTop, ui::fontByHeight(minutesHeight, 900), col.colour,
           QString::number(left / 60));
    c.text(col.secondsBox, Qt::AlignLeft | Qt::AlignTop, ui::fontByHeight(32, 900), col.colour,
           QString("%1").arg(left % 60, 2, 10, QChar('0')));
}

void drawPreset(Canvas& c, const link::ByteTable& shadow, const Column& col)
{
    c.text(col.presetBox, Qt::AlignHCenter | Qt::AlignTop, ui::fontByHeight(18, 300), col.colour,
           qs(presetLine(static_cast<int>(link::readField(shadow, col.preset)))));
}

}  // namespace

BatchTimersWindow::BatchTimersWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state)
    : ui::PanelWindow(surface, title, outer, {true, true, Qt::black}), state_(state)
{
    for (const auto& b : kButtons) {
        QPushButton* button = ui::makePushButton(client(), b.id, b.text, b.geometry);
        buttons_[b.id] = button;
        // Every new press starts with a clear flag. That also drops a mark left over when a
        // cancelled press ended outside the button and so produced no click.
        connect(button, &QPushButton::pressed, this, [this, id = b.id] { pressTaken_[id] = false; });
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { released(id); });
    }
}

void BatchTimersWindow::endHeldPresses()
{
    // Only buttons that are down at this moment are marked; the flags of the others stay as they
    // are.
    for (const auto& [id, button] : buttons_)
        if (button->isDown()) pressTaken_[id] = true;
}

void BatchTimersWindow::released(int id)
{
    // Qt emits clicked after the button has gone up, so a mark set during the hold is still there
    // to be seen here.
    if (pressTaken_[id]) return;
    for (const auto& b : kButtons)
        if (b.id == id) editTimer(this, state_, b.preset);
}

void BatchTimersWindow::paintClient(QPainter& p, const QRect&)
{
    p.fillRect(clientRect(), Qt::black);
    QStringList texts;
    Canvas c(p, texts);
    const link::ByteTable& s = state_.shadow;
    const BatchTimersView view = batchTimersView(s);

    // COOL and UNLOAD keep the same places in both layouts. The preset boxes share their edges
    // with the grid: box(126, 0, 259, 20) is 133 pixels wide and 20 high, from one vertical line
    // to the next.
    const Column cool {FieldId::CoolTimer, FieldId::CoolTimerPreset, kCoolColour, box(126, 0, 259, 20),
                       box(120, 15, 220, 90), box(220, 55, 280, 135)};
    const Column unload {FieldId::UnloadTimer, FieldId::UnloadTimerPreset, kUnloadColour, box(259, 0, 400, 20),
                         box(220, 15, 350, 90), box(350, 55, 410, 135)};
    // The split layout stacks two timers in the first column, so their minutes are drawn at height
    // 32 instead of 66 to fit.
    if (view.dual) {
        // Each row's seconds sit 5 pixels below its minutes: 10, as their
        // boxes would put them, and the HI HEAT and LO HEAT buttons would
        // cover their feet.
        const Column dry {FieldId::DryTimer, FieldId::DryTimerPreset, kDryColour, box(0, 0, 126, 20),
                          box(0, 20, 70, 60), box(75, 25, 150, 60)};
        const Column loHeat {FieldId::LoHeatTimer, FieldId::LoHeatTimerPreset, kDryColour, box(0, 87, 126, 107),
                             box(0, 107, 70, 147), box(75, 112, 150, 147)};
        drawPreset(c, s, dry);
        drawPreset(c, s, loHeat);
        drawTime(c, s, dry, 32);
        drawTime(c, s, loHeat, 32);
    } else {
        const Column dry {FieldId::DryTimer, FieldId::DryTimerPreset, kDryColour, box(0, 0, 126, 20),
                          box(0, 15, 90, 90), box(90, 55, 150, 135)};
        drawPreset(c, s, dry);
        // The words take the place of the remaining time only; the preset above them is still
        // drawn. The split layout does not look at this flag.
        if (view.averaging) {
            // Top-aligned like every text of this panel: the three boxes overlap, their tops are the lines.
            const QFont words = ui::fontByHeight(16, 400);
            c.text(box(0, 25, 130, 65), Qt::AlignHCenter | Qt::AlignTop, words, kDryColour, "AVERAGING");
            c.text(box(0, 40, 130, 95), Qt::AlignHCenter | Qt::AlignTop, words, kDryColour, "INCOMING");
            c.text(box(0, 55, 130, 70), Qt::AlignHCenter | Qt::AlignTop, words, kDryColour, "MOISTURE");
        } else {
            drawTime(c, s, dry, 66);
        }
    }
    for (const Column* col : {&cool, &unload}) {
        drawPreset(c, s, *col);
        drawTime(c, s, *col, 66);
    }

    // Drawn after the texts, so the lines stay whole where a text box reaches across them.
    p.setPen(QPen(kGridGrey, 3));
    p.drawLine(126, 0, 126, 170);
    p.drawLine(259, 0, 259, 170);
    if (view.dual) p.drawLine(0, 87, 126, 87);
    p.setPen(QPen(kGridGrey, 1));
    p.drawLine(0, 20, 400, 20);
    if (view.dual) p.drawLine(0, 107, 126, 107);

    const QString description = texts.join('\n');
    // The description repeats the painted texts line by line. Comparing first avoids announcing a
    // change on repaints that show the same texts.
    if (client()->accessibleDescription() != description) client()->setAccessibleDescription(description);
    if (buttonRule_ && !rulePosted_) {
        // Paints that come while a call is outstanding add no second one. The flag is cleared
        // before the rule runs, so a paint caused by the rule can post again.
        rulePosted_ = true;
        ui::post(this, [this] {
            rulePosted_ = false;
            buttonRule_();
        });
    }
}

}  // namespace pelarin::setup
