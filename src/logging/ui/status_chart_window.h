#pragma once
// The status chart " DRYER STATUS CHART" (AVERAGE_VALUES_WINDOW): eight rows
// of the short-term log, a scroll bar to page back that returns to the newest
// rows 15 seconds after the last scroll, the data-logger corner and the
// SAMPLE TIME button.

#include "logging/status_chart.h"
#include "logging/ui/logging_context.h"
#include "ui/panel_window.h"

#include <vector>

class QPushButton;
class QScrollBar;

namespace pelarin::logging {

inline constexpr int kChartScrollBar = 0x901D;
inline constexpr int kChartSampleTimeButton = 0x9024;

class StatusChartWindow : public ui::PanelWindow {
public:
    StatusChartWindow(QWidget* surface, const QString& title, QRect outer, LoggingContext context);

    // The 1-second task: lowers ChartHoldSeconds.
    void holdStep() { scroll_.holdStep(); }
    const StatusChartScroll& scroll() const { return scroll_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    QPushButton* sampleTimeButton() const { return sampleTime_; }
    // The rows drawn by the last paint, oldest first.
    const std::vector<ChartRow>& shownRows() const { return rows_; }

    // "Select Data Log Sample Time - 35", modally; from a click only.
    void openSampleTime();

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void readRows();
    void syncScrollBar();
    void scrolled(int action);
    void showSampleTime();

    LoggingContext ctx_;
    StatusChartScroll scroll_;
    QScrollBar* scrollBar_ = nullptr;
    QPushButton* sampleTime_ = nullptr;
    std::vector<ChartRow> rows_;
};

}  // namespace pelarin::logging
