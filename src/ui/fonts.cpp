#include "ui/fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <memory>

namespace pelarin::ui {

void usePanelFace()
{
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

int largestFittingSize(int smallest, int largest, int guess, const std::function<bool(int)>& fits)
{
    if (largest <= smallest) return largest;
    int size = std::clamp(guess, smallest, largest);
    if (size > smallest && !fits(size)) {
        do {
            --size;
        } while (size > smallest && !fits(size));
        return size;
    }
    while (size < largest && fits(size + 1)) ++size;
    return size;
}

namespace {

// Line heights at many sizes without loading the face at each: a raw font
// made from one loaded size gives its metrics at another size cheaply (the
// face is shared), while every new size of a QFont goes through the system's
// font matching. Its ascent and descent, each rounded, add up to the line
// height QFontMetrics gives.
class LineHeights {
public:
    explicit LineHeights(const QFont& font) : raw_(QRawFont::fromFont(font)) {}
    bool valid() const { return raw_.isValid(); }
    int at(int pixelSize)
    {
        raw_.setPixelSize(pixelSize);
        return qRound(raw_.ascent()) + qRound(raw_.descent());
    }

private:
    QRawFont raw_;
};

int sizeByLineHeight(int heightPx, const std::function<int(int size)>& lineHeight)
{
    // The panel's face has lines about 7/6 of its pixel size.
    return largestFittingSize(1, std::max(1, heightPx), heightPx * 6 / 7,
                              [&](int s) { return lineHeight(s) <= heightPx; });
}

}  // namespace

QFont fontByHeight(int heightPx, int weight)
{
    static QHash<quint64, QFont> cache;
    static QHash<int, std::shared_ptr<LineHeights>> heightsByWeight;
    const quint64 key = static_cast<quint64>(heightPx) << 32 | static_cast<quint32>(weight);
    if (auto it = cache.find(key); it != cache.end()) return *it;

    QFont font = QApplication::font();
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    auto measured = [&font](int s) {
        font.setPixelSize(s);
        return QFontMetrics(font).height();
    };
    // The largest pixel size whose line height does not exceed the asked height.
    std::shared_ptr<LineHeights>& heights = heightsByWeight[weight];
    if (!heights) {
        font.setPixelSize(std::max(1, heightPx));
        heights = std::make_shared<LineHeights>(font);
    }
    int size = heights->valid() ? sizeByLineHeight(heightPx, [&heights](int s) { return heights->at(s); }) : 0;
    // What the raw font said is checked on the face itself (which is loaded
    // for drawing anyway); where they disagree, every size is measured.
    if (size == 0 || (size > 1 && measured(size) > heightPx)) size = sizeByLineHeight(heightPx, measured);
    font.setPixelSize(size);
    cache.insert(key, font);
    return font;
}

QFont fitToWidth(const QFont& font, const QString& text, int width)
{
    constexpr int kSmallest = 6;
    const int start = font.pixelSize();
    if (start <= kSmallest) return font;
    QFont fitted = font;
    const int advance = QFontMetrics(fitted).horizontalAdvance(text);
    if (advance <= width) return fitted;
    // Widths grow about in proportion to the size.
    const int guess = advance > 0 ? static_cast<int>(static_cast<long long>(start) * std::max(width, 0) / advance) : start;
    const int size = largestFittingSize(kSmallest, start - 1, guess, [&fitted, &text, width](int s) {
        fitted.setPixelSize(s);
        return QFontMetrics(fitted).horizontalAdvance(text) <= width;
    });
    fitted.setPixelSize(size);
    return fitted;
}

}  // namespace pelarin::ui
