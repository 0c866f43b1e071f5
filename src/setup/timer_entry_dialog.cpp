/*
 * Runs a dialog with two keypads, one for minutes and one for seconds, that edit a single timer
 * value. Both sets of keys act on the same keypad object, which also holds the default, maximum
 * and minimum painted beside the value. ACCEPT stores the value if it is in range; the edit
 * functions then write its total to the working copy and queue the command, while a dialog left
 * without an accepted value changes nothing.
 */
#include "setup/timer_entry_dialog.h"

#include "setup/setup_dialog.h"
#include "ui/controls.h"
#include "ui/fonts.h"

#include <QLabel>
#include <QPainter>
#include <tuple>

namespace pelarin::setup {

namespace {

using ui::keygrid::functionKey;

// The layout, once, in the key grid's dialog units (System 8); the template
// itself is 324 × 201 units of the 10-point font, as its limit lines need.
constexpr int kTemplateWidth = 324;
constexpr int kTemplateHeight = 201;
constexpr QPoint kMinutesGrid {29, 108};
constexpr QPoint kSecondsGrid {165, 108};
constexpr int kHeadingAbove = 12;  // the MINUTES and SECONDS headings, above each grid
constexpr int kHeadingHeight = 10;
// Function keys beside the seconds grid, by row.
constexpr int kDefaultRow = 0;
constexpr int kAcceptRow = 2;
constexpr int kCancelRow = 3;

// Painted at the panel's pixel positions.
struct LimitLine {
    const char* name;
    QPoint at;
};
// The order matters: paintClient pairs these lines by index with the default, maximum and minimum
// of the block.
constexpr LimitLine kLimitLines[] {{"Default", {431, 50}}, {"Maximum", {420, 65}}, {"Minimum", {423, 80}}};

QLabel* heading(QWidget* parent, const char* text, QPoint grid)
{
    // With a grid at y 108 the heading runs from 96 to 106, which leaves 2 units free above the
    // keys. Its width follows the grid's columns, so the centred text stands over the middle of
    // the pad.
    const QRect r = ui::dluRect(grid.x(), grid.y() - kHeadingAbove, ui::keygrid::kColumns * 40 - 4, kHeadingHeight);
    QLabel* l = ui::makeStatic(parent, -1, text, r, Qt::AlignCenter);
    l->setFont(ui::fontByHeight(16, 700));
    return l;
}

}  // namespace

TimerEntryDialog::TimerEntryDialog(QWidget* owner, const TimerEntryBlock& block)
    : EntryDialog(kTitle, owner, kTemplateWidth, kTemplateHeight), keypad_(block)
{
    QWidget* c = client();
    heading(c, "MINUTES", kMinutesGrid);
    heading(c, "SECONDS", kSecondsGrid);
    addDigits(kMinutesGrid, kMinutesKeys, [this](int d) { keypad_.minutesDigit(d); });
    addKey(kMinutesDelete, "DELETE", rightOfZero(kMinutesGrid), [this] { keypad_.minutesDelete(); });
    addDigits(kSecondsGrid, kSecondsKeys, [this](int d) { keypad_.secondsDigit(d); });
    addKey(kSecondsDelete, "DELETE", rightOfZero(kSecondsGrid), [this] { keypad_.secondsDelete(); });
    // Both keypads have the same captions: their descriptions tell them apart.
    for (const auto& [keys, erase, pad] : {std::tuple {kMinutesKeys, kMinutesDelete, "minutes"},
                                           std::tuple {kSecondsKeys, kSecondsDelete, "seconds"}}) {
        // The result is used without a null check, so this loop has to stay after the calls that
        // make both grids and their DELETE keys.
        for (int id : keys) ui::findControl(c, id)->setAccessibleDescription(pad);
        ui::findControl(c, erase)->setAccessibleDescription(pad);
    }
    addKey(kDefaultKey, "DEFAULT", functionKey(kSecondsGrid, kDefaultRow), [this] { keypad_.loadDefault(); });
    addButton(c, kAcceptKey, "ACCEPT", functionKey(kSecondsGrid, kAcceptRow), [this] { accept(); });
    addButton(c, kCancelKey, "CANCEL", functionKey(kSecondsGrid, kCancelRow), [this] { done(0); });
    changed();
}

std::string TimerEntryDialog::valueText() const { return timerValueText(keypad_.value()); }

void TimerEntryDialog::accept()
{
    const bool inRange = keypad_.inRange();
    // Stays empty for a value out of range, so a refusal followed by CANCEL reads as no change in
    // editTimer.
    if (inRange) accepted_ = keypad_.value();
    finishAccept(inRange);
}

void TimerEntryDialog::paintClient(QPainter& p, const QRect& dirty)
{
    ui::PanelDialog::paintClient(p, dirty);
    const TimerEntryBlock& b = keypad_.block();
    p.setPen(Qt::black);
    const MinSec limits[] {b.defaultValue, b.maximum, b.minimum};
    for (std::size_t i = 0; i < std::size(kLimitLines); ++i) {
        // Its trailing blanks do not show: the rest is fitted to the dialog's edge.
        QString line = qs(timerLimitLine(kLimitLines[i].name, limits[i]));
        while (line.endsWith(' ')) line.chop(1);
        const QPoint at = kLimitLines[i].at;
        // The width from the line's start to the client's right edge. In a client 600 pixels wide,
        // "Default" at x 431 has 169, and its font is fitted to 167; each line is fitted by
        // itself, so their sizes can differ.
        const int room = clientRect().width() - at.x();
        p.setFont(ui::fitToWidth(ui::fontByHeight(15, 400), line, room - 2));
        p.drawText(QRect(at, QSize(room, 15)), Qt::AlignLeft | Qt::AlignVCenter, line);
    }
    paintValue(p);
}

bool editTimer(QWidget* owner, WorkingCopy& copy, const SettingLimits& limits)
{
    TimerEntryDialog dialog(owner, timerEntry(limits, static_cast<int>(copy.read(limits.field))));
    dialog.exec();
    if (!dialog.accepted()) return false;
    // Minutes and seconds go back as one total, the form in which the field was read for the entry
    // block. The write comes before the queueing, so the copy holds the new value when its command
    // is queued.
    copy.write(limits.field, dialog.accepted()->total());
    copy.queue(limits.command);
    return true;
}

bool editTimer(QWidget* owner, link::DryerState& state, Setting setting)
{
    return editOnOwnCopy(owner, state, setting, editTimer);
}

}  // namespace pelarin::setup
