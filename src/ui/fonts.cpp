#include "ui/fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>

namespace pelarin::ui {

void usePanelFace()
{
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

QFont fontByHeight(int heightPx, int weight)
{
    static QHash<quint64, QFont> cache;
    const quint64 key = static_cast<quint64>(heightPx) << 32 | static_cast<quint32>(weight);
    if (auto it = cache.find(key); it != cache.end()) return *it;

    QFont font = QApplication::font();
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    // The largest pixel size whose line height does not exceed the asked height.
    int size = std::max(1, heightPx);
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= heightPx) break;
    }
    font.setPixelSize(size);
    cache.insert(key, font);
    return font;
}

QFont fitToWidth(const QFont& font, const QString& text, int width)
{
    QFont fitted = font;
    int size = font.pixelSize();
    while (size > 6 && QFontMetrics(fitted).horizontalAdvance(text) > width) fitted.setPixelSize(--size);
    return fitted;
}

}  // namespace pelarin::ui
