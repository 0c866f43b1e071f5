/*
 * Draws log records as a table of coloured columns and lets the user page back through them. The
 * position lives in scroll_, and the scroll bar merely mirrors it: a user action goes through
 * scrolled() or the release handler into scroll_, and the repaint that follows reads the records
 * scroll_.skip() selects. paintClient() therefore syncs scroll_ with the record count before
 * readRows() runs, otherwise the skip could belong to a log of another length. The sample time
 * comes from the sampler state and is put on the button again after the modal dialog closes.
 */
#include "logging/ui/status_chart_window.h"

#include "link/field_table.h"
#include "logging/short_log.h"
#include "logging/ui/sample_time_dialog.h"
#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/fonts.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace pelarin::logging {

namespace {

using ui::rgb;

// Turns edges into the width and height QRect wants, with right and bottom exclusive: box(100, 0,
// 150, 15) is 50 wide and 15 high and covers x 100 to 149.
constexpr QRect box(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

struct Column {
    int left;
    int right;
    std::uint32_t colour;
};

struct Heading {
    Column column;
    const char* top;
    const char* bottom;
};

// Headings start at x = 100 because the sample time button covers the space above the first cell
// column. Edges and colours repeat those in kCells, so a change to one table needs the same change
// in the other.
constexpr std::array<Heading, 5> kHeadings {{
    {{100, 150, rgb(255, 255, 0)}, "GRAIN", "TEMP"},
    {{150, 200, rgb(255, 0, 255)}, "MOIST", "IN"},
    {{200, 250, rgb(0, 255, 0)}, "MOIST", "OUT"},
    {{250, 300, rgb(0, 255, 255)}, "TEMP", "OUT"},
    {{300, 350, rgb(255, 0, 0)}, "M.R.O.", ""},
}};

// The cells of a row, in the order of ChartRow.
constexpr std::array<Column, 6> kCells {{
    {0, 100, rgb(0, 255, 0)},
    {100, 150, rgb(255, 255, 0)},
    {150, 200, rgb(255, 0, 255)},
    {200, 250, rgb(0, 255, 0)},
    {250, 300, rgb(0, 255, 255)},
    {300, 350, rgb(255, 0, 0)},
}};

// Row i covers y from 40 + 16 * i for 15 pixels, which leaves one blank pixel between rows. The
// eighth row, i = 7, starts at 152 and ends before 167.
constexpr int kRowTop = 40;
constexpr int kRowPitch = 16;
constexpr int kRowHeight = 15;
constexpr std::array<int, 5> kGridColumns {100, 150, 200, 250, 300};
constexpr std::uint32_t kGridGrey = rgb(150, 150, 150);
constexpr int kCornerLeft = 363;
constexpr int kCornerRight = 391;

const QRect kScrollBarRect(361, 37, 30, 135);
const QRect kSampleTimeRect(1, 1, 98, 31);

QString sampleTimeCaption(int minutes) { return QString("SAMPLE TIME %1 Min").arg(minutes); }

// Centred in its cell, in `font` or smaller where the text would not fit.
void drawCell(QPainter& p, const QFont& font, const Column& c, int top, int bottom, const QString& text)
{
    const QRect r = box(c.left, top, c.right, bottom);
    // Two pixels less than the cell keep the text off the column lines: a 50-pixel cell fits text
    // to 48.
    p.setFont(ui::fitToWidth(font, text, r.width() - 2));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace

StatusChartWindow::StatusChartWindow(QWidget* surface, const QString& title, QRect outer, LoggingContext context)
    : ui::PanelWindow(surface, title, outer, {true, true, Qt::black}), ctx_(std::move(context))
{
    scrollBar_ = ui::makeScrollBar(client(), kChartScrollBar, kScrollBarRect, Qt::Vertical);
    scrollBar_->setAccessibleName("EARLIER SAMPLES");
    scrollBar_->setPageStep(kChartRows);
    QObject::connect(scrollBar_, &QAbstractSlider::actionTriggered, scrollBar_, [this](int action) { scrolled(action); });
    // A drag reaches scroll_ here, once, because scrolled() ignores the moves in between. The
    // slider no longer counts as down when this signal comes, so syncScrollBar() can put the thumb
    // where scroll_ settled.
    QObject::connect(scrollBar_, &QAbstractSlider::sliderReleased, scrollBar_, [this] {
        scroll_.scroll(ChartScroll::ThumbReleased, scrollBar_->sliderPosition());
        syncScrollBar();
        invalidate();
    });

    sampleTime_ = ui::makePushButton(client(), kChartSampleTimeButton, "", kSampleTimeRect);
    sampleTime_->setFont(ui::fontByHeight(14, 700));
    sampleTime_->setStyleSheet("QPushButton { padding: 0px; }");
    QObject::connect(sampleTime_, &QPushButton::clicked, sampleTime_, [this] { openSampleTime(); });
    showSampleTime();

    // Gives the bar its range and visibility from the existing log before the first paint.
    scroll_.sync(ShortLogRecordCount(ctx_.paths));
    syncScrollBar();
}

void StatusChartWindow::showSampleTime()
{
    const int minutes = ctx_.sampler.state().shortLogSampleMinutes;
    // Two lines on the key; the one-line caption for accessibility tools.
    sampleTime_->setText(QString("SAMPLE TIME\n%1 Min").arg(minutes));
    sampleTime_->setAccessibleName(sampleTimeCaption(minutes));
}

void StatusChartWindow::syncScrollBar()
{
    const ChartScrollBar bar = scroll_.bar();
    // Setting the range or position from code can emit the bar's own signals, actionTriggered
    // among them, which would lead back into scrolled().
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setVisible(bar.shown);
    scrollBar_->setRange(0, bar.maximum);
    // While the user holds the thumb a repaint must not pull it away, so only the range is updated
    // then.
    if (!scrollBar_->isSliderDown()) scrollBar_->setSliderPosition(bar.position);
}

void StatusChartWindow::scrolled(int action)
{
    // scroll_ decides how far a line or page goes. Actions without a case, such as jumping to
    // either end, leave scroll_ alone, and the thumb is set back to its position below.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: scroll_.scroll(ChartScroll::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: scroll_.scroll(ChartScroll::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: scroll_.scroll(ChartScroll::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: scroll_.scroll(ChartScroll::PageDown); break;
    case QAbstractSlider::SliderMove: return;  // the thumb counts where it is released
    default: break;
    }
    // Inside actionTriggered the position set here is the one the bar takes.
    scrollBar_->setSliderPosition(scroll_.bar().position);
    invalidate();
}

void StatusChartWindow::readRows()
{
    // Cleared first, so a read that yields nothing leaves an empty chart and not the rows of the
    // previous paint.
    rows_.clear();
    std::array<TrendRecord, kChartRows> records;
    const std::uint32_t n = ShortLogRead(ctx_.paths, records, scroll_.skip());
    // A count above the array size is treated like no data, since the loop below indexes records
    // up to n.
    if (n == 0 || n > records.size()) return;
    // Loaded once, so the rows of one paint share the same units even if the setting changes
    // meanwhile.
    const bool metric = ctx_.state.panel.metricUnits.load() != 0;
    for (std::uint32_t i = 0; i < n; ++i) rows_.push_back(chartRow(records[i], metric));
}

void StatusChartWindow::paintClient(QPainter& p, const QRect&)
{
    // Picks up records added, or a table cleared, since the last paint.
    scroll_.sync(ShortLogRecordCount(ctx_.paths));
    syncScrollBar();

    p.fillRect(clientRect(), Qt::black);
    const QFont heading = ui::fontByHeight(14, 700);
    for (const auto& h : kHeadings) {
        p.setPen(ui::colorref(h.column.colour));
        drawCell(p, heading, h.column, 0, 15, h.top);
        drawCell(p, heading, h.column, 15, 30, h.bottom);
    }

    // Bit 0 alone tells whether logging is on; other bits of the field are masked off.
    const bool loggingOn = (link::readField(ctx_.state.shadow, link::FieldId::DataLogEnable) & 0x01) != 0;
    const ChartCorner corner = chartCorner(loggingOn, isUnloading(ctx_.state.shadow), ctx_.sampler.state().dayLogUsedPercent);
    // Weight 300 asks for a light face; the panel had none and drew its normal
    // one, which the thin light face here would make hard to read at 12 pixels.
    p.setFont(ui::fontByHeight(12, 400));
    p.setPen(ui::colorref(corner.on ? rgb(0, 0, 255) : rgb(150, 0, 0)));
    p.drawText(box(kCornerLeft, 1, kCornerRight, 16), Qt::AlignCenter, QString::fromStdString(corner.state));
    p.drawText(box(kCornerLeft, 16, kCornerRight, 31), Qt::AlignCenter, QString::fromStdString(corner.used));
    const QString said = QString::fromStdString("DATA LOGGER " + corner.state + (corner.used.empty() ? "" : " " + corner.used));
    // Set only when the wording changes, so a repaint in the same state leaves the property
    // untouched.
    if (accessibleDescription() != said) setAccessibleDescription(said);

    readRows();
    const QFont cell = ui::fontByHeight(15, 400);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int top = kRowTop + kRowPitch * static_cast<int>(i);
        for (std::size_t c = 0; c < kCells.size(); ++c) {
            p.setPen(ui::colorref(kCells[c].colour));
            drawCell(p, cell, kCells[c], top, top + kRowHeight, QString::fromStdString(rows_[i][c]));
        }
    }

    // Drawn last so the grid lies over the cells. The double rule at 33 and 35 runs between the
    // headings, which end at 30, and the first row at 40.
    p.setPen(ui::colorref(kGridGrey));
    for (int x : kGridColumns) p.drawLine(x, 0, x, 205);
    p.drawLine(0, 33, 400, 33);
    p.drawLine(0, 35, 400, 35);
    p.drawLine(361, 0, 361, 33);
}

void StatusChartWindow::openSampleTime()
{
    SampleTimeDialog dialog(ctx_, geometry());
    dialog.setOwner(this);
    dialog.setOnClear([this] { invalidate(); });
    dialog.exec();
    // Refreshed however the dialog was closed, because opening it can already replace a sample
    // time it does not offer.
    showSampleTime();
    invalidate();
}

}  // namespace pelarin::logging
