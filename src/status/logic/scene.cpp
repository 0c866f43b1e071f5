/*
 * Keeps a picture as an ordered list of text, line, image and fill items, and works on that list
 * without drawing. The add methods append, so items stay in the order of the calls. changedAreas()
 * relies on that order to compare two scenes and uses bounds() for the rectangles to repaint.
 * scaled() makes a resized copy and leaves its source alone.
 */
#include "status/logic/scene.h"

#include <algorithm>
#include <cmath>

namespace pelarin::status {

void Scene::text(Rect box, std::string text, std::uint32_t colour, Font font, unsigned align)
{
    items.emplace_back(TextItem {box, std::move(text), colour, font, align});
}

void Scene::line(int x1, int y1, int x2, int y2, std::uint32_t colour, int width)
{
    items.emplace_back(LineItem {x1, y1, x2, y2, colour, width});
}

void Scene::image(int picture, int x, int y, int width, int height)
{
    items.emplace_back(ImageItem {picture, x, y, width, height});
}

void Scene::fill(Rect box, std::uint32_t colour) { items.emplace_back(FillItem {box, colour}); }

// The pointers lead into `items`, so adding an item or destroying the scene can leave them
// dangling.
std::vector<const TextItem*> Scene::texts() const
{
    std::vector<const TextItem*> out;
    for (const Item& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t);
    }
    return out;
}

// Compares the whole string and returns the first match in drawing order, or null.
const TextItem* Scene::findText(const std::string& text) const
{
    for (const TextItem* t : texts()) {
        if (t->text == text) return t;
    }
    return nullptr;
}

namespace {

// Antialiased edges reach a pixel beyond the geometry.
constexpr int kSlack = 1;

Rect textBounds(const TextItem& t)
{
    Rect r = t.box;
    const int h = t.font.height;
    // Text taller than its box spills over, so the area grows to the font height in the direction
    // the alignment leaves free. A 40 high font centred in y 50 to 70 gives 39 to 81, and 38 to 82
    // with the slack.
    if (r.bottom - r.top < h) {
        if (t.align & kBottom) {
            r.top = r.bottom - h;
        } else if (t.align & kVCenter) {
            const int centre = (r.top + r.bottom) / 2;
            r.top = centre - h / 2 - 1;
            r.bottom = centre + (h + 1) / 2 + 1;
        } else {
            r.bottom = r.top + h;
        }
    }
    return {r.left - kSlack, r.top - kSlack, r.right + kSlack, r.bottom + kSlack};
}

struct BoundsOf {
    Rect operator()(const TextItem& t) const { return textBounds(t); }
    Rect operator()(const LineItem& l) const
    {
        const int w = (l.width + 1) / 2 + kSlack;
        return {std::min(l.x1, l.x2) - w, std::min(l.y1, l.y2) - w, std::max(l.x1, l.x2) + w + 1,
                std::max(l.y1, l.y2) + w + 1};
    }
    Rect operator()(const ImageItem& i) const { return {i.x, i.y, i.x + i.width, i.y + i.height}; }
    Rect operator()(const FillItem& f) const { return f.box; }
};

int scale(int v, double f) { return static_cast<int>(std::lround(v * f)); }

// Visitor that returns a resized copy of each item. Fonts and line widths use their own factor
// `sf` and never drop below 1, so thin lines survive strong shrinking.
struct ScaleItem {
    double sx;
    double sy;
    double sf;  // fonts and widths

    Rect rect(const Rect& r) const { return {scale(r.left, sx), scale(r.top, sy), scale(r.right, sx), scale(r.bottom, sy)}; }
    Item operator()(TextItem t) const
    {
        t.box = rect(t.box);
        t.font.height = std::max(1, scale(t.font.height, sf));
        return t;
    }
    Item operator()(LineItem l) const
    {
        l.x1 = scale(l.x1, sx);
        l.x2 = scale(l.x2, sx);
        l.y1 = scale(l.y1, sy);
        l.y2 = scale(l.y2, sy);
        l.width = std::max(1, scale(l.width, sf));
        return l;
    }
    Item operator()(ImageItem i) const
    {
        // Scales the edges, not the width, so adjoining images still meet after rounding: at
        // factor 0.5, images 3 wide at x 0 and 3 become 0 to 2 and 2 to 3.
        const Rect r = rect({i.x, i.y, i.x + i.width, i.y + i.height});
        return ImageItem {i.picture, r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    Item operator()(FillItem f) const
    {
        f.box = rect(f.box);
        return f;
    }
};

}  // namespace

Rect bounds(const Item& item) { return std::visit(BoundsOf {}, item); }

// Items are compared by position, so inserting one early makes the shifted items after it count as
// changed too, unless they happen to be equal. The rectangles may overlap.
std::vector<Rect> changedAreas(const Scene& before, const Scene& after)
{
    std::vector<Rect> areas;
    const std::size_t common = std::min(before.items.size(), after.items.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (before.items[i] == after.items[i]) continue;
        // The old place has to be repainted to erase the item and the new one to show it; when
        // both are the same rectangle it is listed once.
        areas.push_back(bounds(before.items[i]));
        const Rect b = bounds(after.items[i]);
        if (!(b == areas.back())) areas.push_back(b);
    }
    for (std::size_t i = common; i < before.items.size(); ++i) areas.push_back(bounds(before.items[i]));
    for (std::size_t i = common; i < after.items.size(); ++i) areas.push_back(bounds(after.items[i]));
    return areas;
}

Scene scaled(const Scene& scene, int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    if (fromWidth <= 0 || fromHeight <= 0) return scene;
    const double sx = static_cast<double>(toWidth) / fromWidth;
    const double sy = static_cast<double>(toHeight) / fromHeight;
    // The smaller factor keeps text from outgrowing its box on the axis that shrinks more.
    const ScaleItem s {sx, sy, std::min(sx, sy)};
    Scene out;
    out.items.reserve(scene.items.size());
    for (const Item& item : scene.items) out.items.push_back(std::visit(s, item));
    return out;
}

}  // namespace pelarin::status
