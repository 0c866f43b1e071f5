/*
 * Builds the picture-button screens and their painted panels. Buttons are kept in a map by id, and
 * a click goes through pressed(), which asks the optional permission test and then runs the action
 * stored for that id; the Exit button has its own callback and skips this path. A panel hands its
 * paint callback a Canvas, which draws the texts and also collects them for the panel's accessible
 * description.
 */
#include "setup/selection_screen.h"

#include "ui/fonts.h"
#include "ui/pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace pelarin::setup {

namespace {
// The panels' face: light grey, on which their black and coloured texts read.
constexpr QColor kPanelGrey(192, 192, 192);
}  // namespace

int Canvas::width() const { return painter_.device()->width(); }

void Canvas::text(const QRect& box, int flags, const QFont& font, QColor colour, const QString& text)
{
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(box, flags, text);
    texts_.append(text.trimmed());
}

PaintedPanel::PaintedPanel(QWidget* parent, const QString& title, QRect outer, QColor background, Painter paint)
    : ui::PanelWindow(parent, title, outer, {true, true, background}), background_(background), paint_(std::move(paint))
{
}

// The base paints first. Only a title wider than the bar less 4 pixels at each side is drawn
// again, on a fresh gradient that covers the first caption.
void PaintedPanel::paintEvent(QPaintEvent* event)
{
    ui::PanelWindow::paintEvent(event);
    const QFont font = ui::fontByHeight(16, 700);
    const QRect bar(kFrame, kFrame, width() - 2 * kFrame, kCaptionHeight);
    const QRect text = bar.adjusted(4, 0, -4, 0);
    if (QFontMetrics(font).horizontalAdvance(title()) <= text.width()) return;
    // The kit's caption bar again, with the whole title in it.
    QPainter p(this);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, QColor(10, 36, 106));
    g.setColorAt(1, QColor(58, 110, 165));
    p.fillRect(bar, g);
    p.setPen(Qt::white);
    p.setFont(ui::fitToWidth(font, title(), text.width()));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

void PaintedPanel::paintClient(QPainter& painter, const QRect& dirty)
{
    painter.fillRect(dirty, background_);
    if (!paint_) return;
    QStringList texts;
    Canvas canvas(painter, texts);
    paint_(canvas);
    const QString description = texts.join('\n');
    // Set only on a change, as Qt notifies accessibility tools when a description is set and this
    // runs with every repaint.
    if (client()->accessibleDescription() != description) client()->setAccessibleDescription(description);
}

SelectionScreen::SelectionScreen(QWidget* surface, const QString& title, QRect outer, int exitId, QPoint exitAt,
                                 const QString& exitLabel)
    : ui::PanelWindow(surface, title, outer, {true, true, Qt::black})
{
    auto* exit = new ui::PictureButton(client(), exitId, exitLabel, QRect(exitAt, kExitSize), ui::id(ui::Named::ExitUp),
                                       ui::id(ui::Named::ExitDown));
    // exit_ is read at the click, so setExitAction can be called or changed after construction.
    connect(exit, &QAbstractButton::clicked, this, [this] {
        if (exit_) exit_();
    });
    buttons_[exitId] = exit;
}

ui::PictureButton* SelectionScreen::addPictureButton(QWidget* parent, const PictureButtonSpec& button)
{
    auto* b = new ui::PictureButton(parent, button.id, button.label, button.geometry, button.picture, button.picture + 1);
    connect(b, &QAbstractButton::clicked, this, [this, id = button.id] { pressed(id); });
    // The map holds a QPointer, so button() gives null once the widget is destroyed. A second
    // button with the same id would take the first one's place here.
    buttons_[button.id] = b;
    return b;
}

ui::PictureButton* SelectionScreen::button(int id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second.data();
}

PaintedPanel* SelectionScreen::addPanel(const QString& caption, QRect outer, PaintedPanel::Painter paint)
{
    return new PaintedPanel(client(), caption, outer, kPanelGrey, std::move(paint));
}

void SelectionScreen::pressed(int id)
{
    // The test is made at each click and before the lookup, so an id it refuses does nothing even
    // with an action set. An id with no action, or an empty one, is ignored.
    if (allowed_ && !allowed_(id)) return;
    const auto it = actions_.find(id);
    if (it != actions_.end() && it->second) it->second();
}

}  // namespace pelarin::setup
