/*
 * Shows the metering-roll speeds as painted gauges beside a column of real controls. The
 * constructor builds the controls from a table, run opens the editing state and shows the dialog,
 * and pressed passes each button to the speed rules before bringing controls and picture up to
 * date. The screen holds no speeds of its own: painting and syncControls each take a fresh view
 * from the shared dryer state. Since that state can change without a button press, each paint also
 * sees to it that a sync is queued.
 */
#include "status/meter_roll_screen.h"

#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/panel_surface.h"
#include "ui/post.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace pelarin::status {

namespace {

using ui::DialogFont;

// The template: 315 × 235 dialog units of the 10-point font; with its
// caption it is taller than the panel and is held to the screen. The
// controls' places are ours: a column on the right, keys at least 40 pixels
// high, the gauges on the left.
constexpr int kClientWidth = ui::dluX(315, DialogFont::System10);
constexpr int kClientHeight = ui::dluY(235, DialogFont::System10);

// One row of the control table. The id is how a widget is found again later; the button and radio
// texts are starting values that syncControls may replace from the view.
struct ControlSpec {
    enum Kind { Group, Button, Radio } kind;
    int id;
    const char* text;
    QRect units;  // 10-point dialog units
};

// Groups first, so they lie under their controls.
constexpr ControlSpec kControls[] {
    {ControlSpec::Group, kMeterModeGroup, "", {220, 2, 90, 86}},
    {ControlSpec::Group, kMeterSpeedAdjustGroup, "Speed Adjust", {220, 90, 90, 82}},
    {ControlSpec::Button, kMeterModeButton, "HI = 15% ABOVE LO = 15% BELOW", {226, 10, 78, 36}},
    {ControlSpec::Radio, kMeterRadio1, "ONE SPEED", {229, 50, 76, 14}},
    {ControlSpec::Radio, kMeterRadio2, "TWO SPEED", {229, 67, 76, 14}},
    {ControlSpec::Button, kMeterIncrease, "INCREASE", {226, 102, 78, 21}},
    {ControlSpec::Button, kMeterDecrease, "DECREASE", {226, 125, 78, 21}},
    {ControlSpec::Button, kMeterSelect, "SELECT", {226, 148, 78, 21}},
    {ControlSpec::Button, kMeterAcceptExit, "ACCEPT / EXIT", {220, 177, 90, 22}},
    {ControlSpec::Button, kMeterCancelExit, "CANCEL / EXIT", {220, 202, 90, 22}},
};

// The gauges, in client pixels.
constexpr int kColumnWidth = 100;
constexpr int kColumnTop = 26;
constexpr int kColumnHeight = 370;
constexpr int kBarLeft = 14;  // within the column
constexpr int kBarWidth = 35;
// A client coordinate, not an offset within the column as kBarLeft is: the bar runs 300 pixels
// from 50 to 350, inside a column frame that spans 26 to 396.
constexpr int kBarBottom = 350;
constexpr int kBarTop = 50;
constexpr int kValueTop = 398;
constexpr int kGaugeArea = 380;  // the gauges keep left of the controls
constexpr int kNoteLeft = 130;

constexpr std::uint32_t kSelectedRed = ui::rgb(255, 0, 0);
constexpr std::uint32_t kUnselectedBlue = ui::rgb(0, 0, 100);
constexpr std::uint32_t kLockedGrey = ui::rgb(100, 100, 100);
constexpr std::uint32_t kValueViolet = ui::rgb(50, 0, 250);
const QColor kBackground(192, 192, 192);

QRect toPixels(const QRect& u)
{
    return ui::dluRect(u.x(), u.y(), u.width(), u.height(), DialogFont::System10);
}

// The frame counts on both sides, the caption once; run may still cut this down to the panel's
// size.
QSize outerSize()
{
    return {kClientWidth + 2 * ui::PanelWindow::kFrame,
            kClientHeight + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight};
}

QColor barColour(BarColour c)
{
    switch (c) {
    case BarColour::Selected: return ui::colorref(kSelectedRed);
    case BarColour::Locked: return ui::colorref(kLockedGrey);
    case BarColour::Unselected: break;
    }
    // Serves Unselected and also any value outside the enum, so a bar is always given a colour.
    return ui::colorref(kUnselectedBlue);
}

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The words of `s` in lines that fit `width` in `font`: the panel's buttons
// wrap their faces.
QString wrapped(const QString& s, const QFont& font, int width)
{
    // A text that brings its own line breaks keeps them.
    if (s.contains('\n')) return s;
    const QFontMetrics fm(font);
    QStringList lines;
    QString line;
    for (const QString& word : s.split(' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        // A word goes to a new line only if the current one has something in it, so a single word
        // wider than the button stands alone instead of leaving an empty line above it.
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is still pending when the loop ends.
    lines << line;
    return lines.join('\n');
}

void drawGauge(QPainter& p, int x, int captionWidth, const SpeedGauge& g)
{
    // Set anew for each gauge, because the one before leaves the pen in the colour of its value.
    p.setPen(Qt::black);
    const QFont caption = ui::fontByHeight(25, 900);
    p.setFont(ui::fitToWidth(caption, text(g.caption), captionWidth));
    // Centred on the column but held inside the gauge area: for x = 10 and a width of 124 the left
    // edge would be -2 and becomes 2. The clamp needs captionWidth to be at most 378; the 124 and
    // 240 that paintClient passes fit.
    const int captionLeft = std::clamp(x + kColumnWidth / 2 - captionWidth / 2, 2, kGaugeArea - captionWidth);
    p.drawText(QRect(captionLeft, 0, captionWidth, kColumnTop), Qt::AlignCenter, text(g.caption));

    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, hence
    // the -1.
    p.drawRect(QRect(x, kColumnTop, kColumnWidth, kColumnHeight).adjusted(0, 0, -1, -1));

    const QRect bar(x + kBarLeft, kBarTop, kBarWidth, kBarBottom - kBarTop);
    p.fillRect(bar, kBackground);
    const int filled = barHeight(g.value);
    // The fill grows upwards from kBarBottom, so its top edge is the bottom less the height.
    p.fillRect(QRect(bar.left(), kBarBottom - filled, kBarWidth, filled), barColour(g.bar));
    // Shifted up and left by one so that the outline runs just outside the bar on all sides and
    // covers none of the fill.
    p.drawRect(bar.adjusted(-1, -1, 0, 0));

    p.setFont(ui::fontByHeight(14, 500));
    static constexpr std::pair<int, const char*> kMarks[] {{100, "-100%"}, {75, "-75%"}, {50, "-50%"}, {25, "-25%"}, {0, "-0%"}};
    for (const auto& [percent, mark] : kMarks) {
        // The marks go through the same barHeight as the fill, so a bar at 50 ends level with the
        // middle of the "-50%" label.
        const int y = kBarBottom - barHeight(percent);
        p.drawText(QRect(bar.right() + 2, y - 8, kColumnWidth - kBarLeft - kBarWidth - 3, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   mark);
    }

    p.setPen(ui::colorref(g.valueSelected ? kSelectedRed : kValueViolet));
    p.setFont(ui::fontByHeight(40, 900));
    // The box is 20 pixels wider than the column on each side, to give the large figures room
    // while they stay centred under the bar.
    p.drawText(QRect(x - 20, kValueTop, kColumnWidth + 40, 48), Qt::AlignHCenter | Qt::AlignTop,
               gaugeValueText(g.value).data());
}

}  // namespace

MeterRollSpeedScreen::MeterRollSpeedScreen(link::DryerState& state)
    : ui::PanelDialog(kMeterRollTitle, QRect(QPoint(0, 0), outerSize())), state_(state)
{
    for (const ControlSpec& c : kControls) {
        const QRect r = toPixels(c.units);
        switch (c.kind) {
        case ControlSpec::Group: ui::makeGroupBox(client(), c.id, c.text, r); break;
        case ControlSpec::Radio: ui::makeRadio(client(), c.id, c.text, r); break;
        case ControlSpec::Button: {
            QPushButton* b = ui::makePushButton(client(), c.id, c.text, r);
            // The id is captured by value, as c is only the loop's reference. With the button as
            // context object, the connection ends when the button does.
            QObject::connect(b, &QPushButton::clicked, b, [this, id = c.id] { pressed(id); });
            break;
        }
        }
    }
    // This group has no title of its own, so accessibility tools are given a name for it.
    ui::findControl(client(), kMeterModeGroup)->setAccessibleName("Mode");
}

std::array<int, 3> MeterRollSpeedScreen::gaugeColumns(const MeterRollView& view)
{
    switch (view.gaugeCount) {
    // With the note, the gauge moves left and ends at 114, clear of the note at 130; without it,
    // the gauge is centred at (380 - 100) / 2 = 140. Unused entries are 0 and are not read, as
    // painting stops at gaugeCount.
    case 1: return {view.automaticNote ? 14 : (kGaugeArea - kColumnWidth) / 2, 0, 0};
    case 2: return {60, 220, 0};
    default: return {10, 138, 266};
    }
}

void MeterRollSpeedScreen::run(QWidget* parent)
{
    if (isRunning()) return;
    // Must come before syncControls, which builds its view from the state opened here. It follows
    // the running check, so a second call cannot reopen the state in the middle of an edit.
    openMeterRollScreen(state_);
    QRect area(0, 0, ui::PanelSurface::kWidth, ui::PanelSurface::kHeight);
    // The parent's place is taken in its window's coordinates; without a parent the screen is
    // centred on the whole panel.
    if (parent) area = QRect(parent->mapTo(parent->window(), QPoint(0, 0)), parent->size());
    const QSize outer = outerSize().boundedTo(QSize(ui::PanelSurface::kWidth, ui::PanelSurface::kHeight));
    // A dialog larger than its parent would get a negative offset near the panel's edge; holding
    // it at 0 keeps the caption in view.
    setGeometry(QRect(QPoint(std::max(0, area.x() + (area.width() - outer.width()) / 2),
                             std::max(0, area.y() + (area.height() - outer.height()) / 2)),
                      outer));
    setOwner(parent);
    syncControls();
    exec();
}

void MeterRollSpeedScreen::pressed(int id)
{
    switch (id) {
    case kMeterIncrease:
    case kMeterDecrease:
        if (adjustSelectedSpeed(state_, id == kMeterIncrease ? +1 : -1)) syncControls();
        break;
    case kMeterSelect: selectNextStep(state_); break;
    case kMeterModeButton: {
        bool yes = true;
        // The question comes up only when the rules ask for it; otherwise the answer counts as
        // yes. No and Cancel both give false, and the press is passed on with that answer either
        // way.
        if (modeButtonAsks(state_))
            yes = ui::messageBox(this, text(kTrackingQuestion), text(kTrackingCaption), ui::MbButtons::YesNoCancel,
                                 ui::MbIcon::Question) == ui::Answer::Yes;
        pressModeButton(state_, yes);
        break;
    }
    // Accept and cancel settle the state first, then close the dialog with the key's id as result.
    // They return at once, so the closing screen is not synced or repainted.
    case kMeterAcceptExit:
        acceptMeterRollScreen(state_);
        done(id);
        return;
    case kMeterCancelExit:
        cancelMeterRollScreen(state_);
        done(id);
        return;
    default: return;
    }
    syncControls();
    invalidate();
}

void MeterRollSpeedScreen::syncControls()
{
    // Cleared first, so that a paint caused by the changes below can queue the next sync.
    syncPosted_ = false;
    // This may alter what the view shows, so it has to run before the view is read.
    if (followSwitchChange(state_)) invalidate();
    const MeterRollView v = meterRollView(state_);
    for (int id : {kMeterModeGroup, kMeterModeButton, kMeterRadio1, kMeterRadio2})
        ui::findControl(client(), id)->setVisible(v.modeControls);
    // The mode controls are hidden when they do not apply, while these stay in place and are only
    // disabled.
    for (int id : {kMeterSpeedAdjustGroup, kMeterIncrease, kMeterDecrease, kMeterSelect})
        ui::findControl(client(), id)->setEnabled(v.speedAdjust);
    auto* mode = ui::findControlAs<QAbstractButton>(client(), kMeterModeButton);
    const QString face = wrapped(text(v.modeButton), mode->font(), mode->width() - 12);
    // As paintClient queues this method, texts are written only where they differ; an unchanged
    // view then gives no cause for another round of painting and syncing.
    if (mode->text() != face) mode->setText(face);
    // The face may hold line breaks from wrapping, so the accessible name takes the unbroken text.
    mode->setAccessibleName(text(v.modeButton));
    const std::pair<int, std::pair<std::string_view, bool>> radios[] {
        {kMeterRadio1, {v.radio1, v.radio1Checked}}, {kMeterRadio2, {v.radio2, v.radio2Checked}}};
    for (const auto& [id, face] : radios) {
        auto* radio = ui::findControlAs<QRadioButton>(client(), id);
        if (radio->text() != text(face.first)) radio->setText(text(face.first));
        radio->setChecked(face.second);
    }
    // The painted gauges, for accessibility tools.
    QStringList gauges;
    for (std::size_t i = 0; i < v.gaugeCount; ++i) {
        const SpeedGauge& g = v.gauges[i];
        // QString::arg has no escape for a percent sign: in "%%3" the first one stays as text and
        // "%3" is replaced, giving for example "50 % (selected)" after the caption.
        gauges << QString("%1 %2 %%3").arg(text(g.caption)).arg(g.value).arg(g.valueSelected ? " (selected)" : "");
    }
    if (v.automaticNote) {
        QStringList note;
        for (std::string_view line : kAutomaticNote) note << text(line);
        gauges << note.join(' ');
    }
    const QString description = gauges.join(", ");
    if (client()->accessibleDescription() != description) client()->setAccessibleDescription(description);
}

void MeterRollSpeedScreen::paintClient(QPainter& p, const QRect& dirty)
{
    p.fillRect(dirty, kBackground);
    const MeterRollView v = meterRollView(state_);
    const std::array<int, 3> columns = gaugeColumns(v);
    // A lone gauge has 240 pixels for its caption; several get 124 each, just under the 128
    // between the columns of a three-gauge view.
    const int captionWidth = v.gaugeCount == 1 ? 2 * kColumnWidth + 40 : 124;
    for (std::size_t i = 0; i < v.gaugeCount; ++i)
        drawGauge(p, columns[i], std::min(captionWidth, kGaugeArea), v.gauges[i]);
    if (v.automaticNote) {
        p.setPen(Qt::black);
        p.setFont(ui::fontByHeight(14, 500));
        int y = 80;
        for (std::string_view line : kAutomaticNote) {
            p.drawText(QRect(kNoteLeft, y, kGaugeArea - kNoteLeft, 18), Qt::AlignLeft | Qt::AlignVCenter, text(line));
            y += 18;
        }
    }
    // The dryer may have changed what the controls show (a new scheme, the
    // knob, the moisture control type): brought in line from the event loop.
    if (!syncPosted_) {
        // The flag keeps further paints from queueing more syncs until syncControls has run.
        // Posting it also keeps widgets from being changed in the middle of a paint.
        syncPosted_ = true;
        ui::post(this, [this] { syncControls(); });
    }
}

}  // namespace pelarin::status
