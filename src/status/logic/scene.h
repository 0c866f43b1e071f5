#pragma once
// What a live panel draws, as plain data: texts in boxes, lines and pictures,
// in painting order. The panels build a scene from the dryer's state and the
// screen only paints it, so every rule that decides what is shown can be
// checked without a display. Two scenes compare item by item, which tells a
// panel the areas that changed since it last painted.

#include "link/window_ids.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pelarin::status {

using link::Rect;

// Line height in pixels (ascent plus descent) and weight 100 to 900.
struct Font {
    int height = 12;
    int weight = 400;
    friend bool operator==(const Font&, const Font&) = default;
};

// Alignment of a text in its box; one horizontal and one vertical flag.
enum Align : unsigned {
    kLeft = 0x01,
    kRight = 0x02,
    kHCenter = 0x04,
    kTop = 0x10,
    kBottom = 0x20,
    kVCenter = 0x40,
    kCentered = kHCenter | kVCenter,
};

// One line of text. A text wider than its box is drawn in a narrower face or
// a smaller size, never clipped; a font taller than its box may overhang it
// (the lines of the dryer picture are closer than their fonts are high).
struct TextItem {
    Rect box;
    std::string text;  // UTF-8
    std::uint32_t colour = 0;  // COLORREF 0x00BBGGRR
    Font font;
    unsigned align = kLeft | kTop;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};

struct LineItem {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::uint32_t colour = 0;
    int width = 1;
    friend bool operator==(const LineItem&, const LineItem&) = default;
};

// A picture by resource id, its top-left corner at (x, y), of the size its
// table gives.
struct ImageItem {
    int picture = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ImageItem&, const ImageItem&) = default;
};

// A filled rectangle (label plates behind texts).
struct FillItem {
    Rect box;
    std::uint32_t colour = 0;
    friend bool operator==(const FillItem&, const FillItem&) = default;
};

using Item = std::variant<TextItem, LineItem, ImageItem, FillItem>;

struct Scene {
    std::vector<Item> items;

    void text(Rect box, std::string text, std::uint32_t colour, Font font, unsigned align = kLeft | kTop);
    void line(int x1, int y1, int x2, int y2, std::uint32_t colour, int width);
    void image(int picture, int x, int y, int width, int height);
    void fill(Rect box, std::uint32_t colour);

    // The texts in painting order (for tests and accessibility).
    std::vector<const TextItem*> texts() const;
    const TextItem* findText(const std::string& text) const;

    friend bool operator==(const Scene&, const Scene&) = default;
};

// The pixels an item may touch: a text's box widened to its font's height
// where the font overhangs, a line with its width.
Rect bounds(const Item& item);

// The areas that differ between what was painted and what is to be painted:
// the bounds of every item that is not the same at the same place in both.
std::vector<Rect> changedAreas(const Scene& before, const Scene& after);

// Maps a scene laid out in `from` pixels onto `to` pixels: every coordinate
// scaled by its axis, fonts and line widths by the smaller factor.
Scene scaled(const Scene& scene, int fromWidth, int fromHeight, int toWidth, int toHeight);

// COLORREF from red, green, blue.
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

}  // namespace pelarin::status
