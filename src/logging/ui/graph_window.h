#pragma once
// The graph screen " GRAPH OF SELECTED DRYER VARIABLES" (GRAPH_WINDOW) and its
// drawing window (DRAW_GRAPH_WINDOW): six trace buttons, the scroll bar that
// moves the window back in whole hours, SETUP for the horizontal scale, and
// the plot, which rereads the graph log on every paint.

#include "logging/graph_data.h"
#include "logging/ui/logging_context.h"
#include "ui/panel_window.h"

#include <QAbstractButton>
#include <array>

class QPushButton;
class QScrollBar;

namespace pelarin::logging {

// Control ids of the graph screen (the trace buttons' are in kGraphTraces).
inline constexpr int kGraphScrollBar = 0x9023;
inline constexpr int kGraphSetupButton = 0x900F;
// Trace i's button shows picture 229 + 2i when on and the next one when off.
constexpr int traceOnPicture(std::size_t trace) { return 229 + 2 * static_cast<int>(trace); }
constexpr int traceOffPicture(std::size_t trace) { return traceOnPicture(trace) + 1; }

// A trace's on/off button: its picture shows the state, which the screen sets.
class TraceButton : public QAbstractButton {
public:
    TraceButton(QWidget* parent, std::size_t trace, QRect geometry);
    std::size_t trace() const { return trace_; }
    int shownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::size_t trace_;
};

class DrawGraphWindow : public ui::PanelWindow {
public:
    DrawGraphWindow(QWidget* parent, QRect outer, LoggingContext context);

    GraphData& graph() { return graph_; }
    const GraphData& graph() const { return graph_; }
    // Called after each read, so the scroll bar follows the hours available.
    void setAfterRead(std::function<void()> afterRead) { afterRead_ = std::move(afterRead); }

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    LoggingContext ctx_;
    GraphData graph_;
    std::function<void()> afterRead_;
};

class GraphWindow : public ui::PanelWindow {
public:
    GraphWindow(QWidget* surface, const QString& title, QRect outer, LoggingContext context);

    DrawGraphWindow* drawing() const { return drawing_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    TraceButton* traceButton(std::size_t trace) const { return traceButtons_.at(trace); }

    // "GRAPH SETUP - 25", modally; from a click, never from a timer or a paint.
    void openSetup();

private:
    void toggleTrace(std::size_t trace);
    void scrolled(int action);
    void syncScrollBar();
    void syncTraceButtons();

    LoggingContext ctx_;
    DrawGraphWindow* drawing_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    std::array<TraceButton*, kGraphTraces.size()> traceButtons_ {};
};

}  // namespace pelarin::logging
