/*
 * Paints the graph in fixed pixel coordinates on a 380 × 220 area, from back to front, so later
 * steps cover earlier ones. Labels and traces both walk kGraphTraces, skip the traces that are off
 * in the flags, and take colours and columns from kLooks at the same index. The caller must have
 * refreshed the GraphData beforehand, since nothing here reads the log.
 */
#include "logging/ui/graph_painter.h"

#include "logging/display_settings.h"
#include "ui/colors.h"
#include "ui/fonts.h"

#include <QPainter>
#include <QPoint>

namespace pelarin::logging {

namespace {

using ui::rgb;

// Rectangles as left, top, right, bottom (right and bottom outside).
constexpr QRect box(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// labelLeft and labelRight bound the column of the trace's grid values. In each row of kLooks the
// label colour is a darker shade than the trace colour.
struct TraceLook {
    std::uint32_t labelColour;
    int labelLeft;
    int labelRight;
    Qt::Alignment align;
    std::uint32_t traceColour;
};

// In the order of kGraphTraces.
constexpr std::array<TraceLook, kGraphTraces.size()> kLooks {{
    {rgb(0, 200, 0), 6, 39, Qt::AlignLeft, rgb(0, 255, 0)},
    {rgb(200, 105, 50), 35, 65, Qt::AlignLeft, rgb(255, 128, 64)},
    {rgb(0, 200, 200), 60, 90, Qt::AlignLeft, rgb(0, 255, 255)},
    {rgb(200, 0, 200), 280, 310, Qt::AlignRight, rgb(255, 0, 255)},
    {rgb(200, 200, 0), 310, 337, Qt::AlignRight, rgb(255, 255, 0)},
    {rgb(150, 0, 0), 340, 365, Qt::AlignRight, rgb(255, 0, 0)},
}};

// The rows of the five grid values, bottom to top.
struct Rows {
    int top;
    int bottom;
};
// Entry g is the row of labels[g]. The tops 142, 95 and 47 equal the dotted rows, so with AlignTop
// those three values start at their grid line.
constexpr std::array<Rows, kGraphGridLines> kLabelRows {{{170, 190}, {142, 162}, {95, 115}, {47, 67}, {5, 20}}};

constexpr std::array<int, 3> kDottedRows {47, 95, 142};
constexpr int kBaseLine = 185;
constexpr std::uint32_t kFrameGrey = rgb(100, 100, 100);
// The first strip, 30 pixels high, is also the ground on which the times are written.
constexpr std::array<QRect, 4> kFrame {box(0, 190, 380, 220), box(0, 0, 5, 220), box(365, 0, 370, 220), box(0, 0, 380, 3)};

void drawGrid(QPainter& p)
{
    p.setPen(ui::colorref(rgb(0, 255, 0)));
    // x runs 1, 4, 7 and so on to 376, which makes 126 dots in a row.
    for (int y : kDottedRows)
        for (int x = 1; x <= 376; x += 3) p.drawPoint(x, y);
    p.setPen(ui::colorref(rgb(0, 200, 0)));
    p.drawLine(0, kBaseLine, 380, kBaseLine);
}

void drawLabels(QPainter& p, const GraphData& graph, std::uint8_t flags)
{
    p.setFont(ui::fontByHeight(12, 400));
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        // A trace that is off leaves its column empty; the other columns stay where they are.
        if (!traceOn(flags, kGraphTraces[t].flagBit)) continue;
        const TraceLook& look = kLooks[t];
        p.setPen(ui::colorref(look.labelColour));
        const auto& labels = graph.trace(t).labels;
        for (std::size_t g = 0; g < labels.size(); ++g) {
            const QRect cell = box(look.labelLeft, kLabelRows[g].top, look.labelRight, kLabelRows[g].bottom);
            // With TextDontClip a value wider than its column runs past the edge instead of being
            // cut.
            p.drawText(cell, static_cast<int>(look.align | Qt::AlignTop | Qt::TextDontClip), QString::fromStdString(labels[g]));
        }
    }
}

void drawTraces(QPainter& p, const GraphData& graph, std::uint8_t flags)
{
    // The matching restore drops the clip rectangle, which would otherwise cut off the frame and
    // the times drawn next.
    p.save();
    const auto& area = kGraphPlotArea;
    p.setClipRect(box(area.left, area.top, area.right, area.bottom));
    std::array<QPoint, kGraphPoints> line;
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        if (!traceOn(flags, kGraphTraces[t].flagBit)) continue;
        const auto& points = graph.trace(t).points;
        // drawPolyline needs QPoint values, so the points are copied. The one buffer serves all
        // traces because each pass overwrites it in full.
        for (std::size_t i = 0; i < line.size(); ++i) line[i] = QPoint(points[i].x, points[i].y);
        p.setPen(QPen(ui::colorref(kLooks[t].traceColour), 1));
        p.drawPolyline(line.data(), static_cast<int>(line.size()));
    }
    p.restore();
}

void drawFrameAndTimes(QPainter& p, const GraphData& graph)
{
    // The strips go first, as filling them later would hide the times.
    for (const QRect& r : kFrame) p.fillRect(r, ui::colorref(kFrameGrey));
    p.setFont(ui::fontByHeight(14, 600));
    p.setPen(Qt::black);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    p.drawText(box(3, 195, 100, 215), Qt::AlignLeft | flags, QString::fromStdString(graph.firstTime()));
    p.drawText(box(135, 195, 235, 215), Qt::AlignHCenter | flags, QString::fromStdString(graph.middleTime()));
    p.drawText(box(300, 195, 367, 215), Qt::AlignRight | flags, QString::fromStdString(graph.lastTime()));
    p.setPen(ui::colorref(rgb(0, 80, 0)));
    // This box shares 55 to 100 with that of the first time; the time grows from the left and this
    // label from the right.
    p.drawText(box(55, 195, 120, 215), Qt::AlignRight | flags, QString::fromStdString(graph.scrollLabel()));
}

}  // namespace

void paintGraph(QPainter& p, const GraphData& graph, std::uint8_t traceFlags)
{
    p.fillRect(box(0, 0, 380, 220), Qt::black);
    drawGrid(p);
    drawLabels(p, graph, traceFlags);
    drawTraces(p, graph, traceFlags);
    // Comes after the grid and labels so that the grey strips cover whatever reaches under them,
    // such as the left end of the base line.
    drawFrameAndTimes(p, graph);
}

}  // namespace pelarin::logging
