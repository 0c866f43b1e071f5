/*
 * Lays out and paints a framed window around a child client area. The constructor works out the
 * client rectangle once from the style; paintEvent draws just the frame and caption, while the
 * client area's paint event calls back into the virtual paintClient, so a derived window draws in
 * client coordinates.
 */
#include "ui/panel_window.h"

#include "ui/fonts.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace pelarin::ui {

ClientArea::ClientArea(PanelWindow* owner) : QWidget(owner), owner_(owner)
{
    // Live windows paint every pixel themselves; Qt double-buffers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    owner_->paintClient(painter, event->rect());
}

PanelWindow::PanelWindow(QWidget* surface, const QString& title, QRect outer, Style style)
    : QWidget(surface), style_(style), title_(title), client_(new ClientArea(this))
{
    setGeometry(outer);
    const int frame = style_.frame ? kFrame : 0;
    const int caption = style_.caption ? kCaptionHeight : 0;
    // With frame and caption, an outer size of 200 × 100 gives a client area at (2, 24) of 196 ×
    // 74.
    client_->setGeometry(frame, frame + caption, outer.width() - 2 * frame, outer.height() - 2 * frame - caption);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The drawn caption is the window's name for accessibility tools.
    setAccessibleName(title_);
}

void PanelWindow::setTitle(const QString& title)
{
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title_);
    // Only the strip holding the caption is repainted; the client area does not show the title.
    if (style_.caption) update(QRect(0, 0, width(), kFrame + kCaptionHeight));
}

void PanelWindow::invalidate(std::optional<QRect> region)
{
    if (region) client_->update(*region);
    else client_->update();
}

// The client area is marked opaque, so Qt does not clear it first: an override has to cover all of
// the dirty rectangle itself.
void PanelWindow::paintClient(QPainter& painter, const QRect& dirty) { painter.fillRect(dirty, style_.background); }

void PanelWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (style_.frame) {
        // A raised outer edge and a sunken inner one.
        p.setPen(QColor(223, 223, 223));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(64, 64, 64));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(QColor(160, 160, 160));
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's last column and
        // row, hence -2: in a window 100 wide the line runs from x 1 to 98, just inside the outer
        // edge at 0 and 99.
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    if (style_.caption) {
        const int f = style_.frame ? kFrame : 0;
        const QRect bar(f, f, width() - 2 * f, kCaptionHeight);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, QColor(10, 36, 106));
        g.setColorAt(1, QColor(58, 110, 165));
        p.fillRect(bar, g);
        p.setPen(Qt::white);
        // A title longer than its bar is drawn smaller rather than cut.
        const QRect text = bar.adjusted(4, 0, -4, 0);
        p.setFont(fitToWidth(fontByHeight(16, 700), title_, text.width()));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
    }
}

}  // namespace pelarin::ui
