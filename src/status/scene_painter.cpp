/*
 * Draws a scene's items in list order, so a later item covers an earlier one, and skips those
 * whose bounds miss the dirty rectangle. A text goes through fittedFont, which keeps its results
 * in a cache and on a miss has fit try the asked font, then narrower faces, then smaller sizes.
 * Box edges become Qt rectangles through one conversion, which painting and the dirty test share.
 */
#include "status/scene_painter.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

namespace pelarin::status {

namespace {

// Narrower faces of the panel's face, tried before a smaller size.
constexpr int kStretches[] {QFont::SemiCondensed, QFont::Condensed};
constexpr int kSmallestPixelSize = 6;
constexpr qsizetype kFontCacheLimit = 2048;

bool fits(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

QFont fit(const Font& font, const QString& text, int width)
{
    const QFont base = ui::fontByHeight(font.height, font.weight);
    // A width of zero or less leaves nothing to fit into, so the asked font comes back as it is.
    if (width <= 0 || fits(base, text, width)) return base;
    QFont narrow = base;
    for (int stretch : kStretches) {
        narrow.setStretch(stretch);
        if (fits(narrow, text, width)) return narrow;
    }
    const int start = narrow.pixelSize();
    if (start <= kSmallestPixelSize) return narrow;
    // Widths grow about in proportion to the size.
    const int advance = QFontMetrics(narrow).horizontalAdvance(text);
    // Size 20 with an advance of 120 in a width of 90 gives a first guess of 15; the product is
    // taken in long long so that it cannot overflow int.
    const int guess = advance > 0 ? static_cast<int>(static_cast<long long>(start) * width / advance) : start;
    // The search tries its sizes on narrow itself, so narrow is set once more to the size found;
    // the last one tried may be another.
    narrow.setPixelSize(ui::largestFittingSize(kSmallestPixelSize, start - 1, guess, [&narrow, &text, width](int s) {
        narrow.setPixelSize(s);
        return fits(narrow, text, width);
    }));
    return narrow;
}

Qt::Alignment alignment(unsigned align)
{
    Qt::Alignment a;
    if (align & kLeft) a |= Qt::AlignLeft;
    if (align & kRight) a |= Qt::AlignRight;
    if (align & kHCenter) a |= Qt::AlignHCenter;
    if (align & kTop) a |= Qt::AlignTop;
    if (align & kBottom) a |= Qt::AlignBottom;
    if (align & kVCenter) a |= Qt::AlignVCenter;
    return a;
}

struct ItemPainter {
    QPainter& p;

    void operator()(const TextItem& t) const
    {
        const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
        const QRect r = toQRect(t.box);
        p.setFont(fittedFont(t.font, text, r.width()));
        p.setPen(ui::colorref(t.colour));
        p.drawText(r, static_cast<int>(alignment(t.align)) | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    void operator()(const LineItem& l) const
    {
        p.setPen(QPen(ui::colorref(l.colour), l.width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    void operator()(const ImageItem& i) const
    {
        const QPixmap pixmap = ui::picture(i.picture);
        if (pixmap.isNull()) return;
        const QRect target(i.x, i.y, i.width, i.height);
        if (pixmap.size() == target.size()) p.drawPixmap(target.topLeft(), pixmap);
        else p.drawPixmap(target, pixmap);
    }
    void operator()(const FillItem& f) const { p.fillRect(toQRect(f.box), ui::colorref(f.colour)); }
};

}  // namespace

// right and bottom lie one past the box, while QRect's second corner is inside it: left 10 and
// right 20 give a width of 10.
QRect toQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QFont fittedFont(const Font& font, const QString& text, int width)
{
    static QHash<QString, QFont> cache;
    const QString key = QStringLiteral("%1/%2/%3/").arg(font.height).arg(font.weight).arg(width) + text;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // A full cache is emptied whole; fonts are then fitted again as they are asked for.
    if (cache.size() >= kFontCacheLimit) cache.clear();
    return *cache.insert(key, fit(font, text, width));
}

void paintScene(QPainter& painter, const Scene& scene, const QRect& dirty)
{
    const ItemPainter paint {painter};
    for (const Item& item : scene.items) {
        if (!toQRect(bounds(item)).intersects(dirty)) continue;
        std::visit(paint, item);
    }
}

}  // namespace pelarin::status
