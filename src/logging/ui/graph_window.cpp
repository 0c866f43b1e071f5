/*
 * Runs the graph screen and the child window that draws the plot. Each paint of the child reads
 * the log into its GraphData, calls back so that the scroll bar and trace buttons follow, and then
 * draws. User actions go the other way: they change the shared settings or the scroll position and
 * invalidate the drawing, and the next paint shows the result. Trace flags and scale are also
 * stored in the registry when they change.
 */
#include "logging/ui/graph_window.h"

#include "logging/display_settings.h"
#include "logging/ui/graph_painter.h"
#include "logging/ui/graph_setup_dialog.h"
#include "ui/controls.h"
#include "ui/pictures.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace pelarin::logging {

namespace {

struct TraceButtonSpec {
    const char* caption;  // the words on its picture
    QPoint at;
};

// In the order of kGraphTraces; each 110 × 33.
constexpr std::array<TraceButtonSpec, kGraphTraces.size()> kTraceButtons {{
    {"MOIST IN", {8, 260}},
    {"TEMP IN", {8, 300}},
    {"MOIST OUT", {138, 260}},
    {"TEMP OUT", {138, 300}},
    {"GRAIN TEMP", {270, 260}},
    {"M.R. SPEED", {270, 300}},
}};
constexpr QSize kTraceButtonSize(110, 33);
// The drawing ends at 5 + 220 = 225, where the scroll bar begins; the bar ends at 250, ten pixels
// above the first row of buttons.
const QRect kDrawingOuter(5, 5, 380, 220);
const QRect kScrollBarRect(5, 225, 380, 25);
const QRect kSetupRect(270, 340, 110, 25);

}  // namespace

// trace indexes the tables with at, so a value past the last trace throws. A click does not switch
// the button, because nextCheckState is empty; syncTraceButtons sets the state from the flags.
TraceButton::TraceButton(QWidget* parent, std::size_t trace, QRect geometry) : QAbstractButton(parent), trace_(trace)
{
    const auto& look = kTraceButtons.at(trace);
    // The length is passed along, so the name need not end in a null character.
    setObjectName(QString::fromUtf8(kGraphTraces.at(trace).buttonName.data(),
                                    static_cast<qsizetype>(kGraphTraces.at(trace).buttonName.size())));
    setText(look.caption);
    setAccessibleName(look.caption);
    setCheckable(true);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    ui::setControlId(this, kGraphTraces.at(trace).controlId);
}

// Trace 2, for example, gives 233 when on and 234 when off.
int TraceButton::shownPicture() const { return isChecked() ? traceOnPicture(trace_) : traceOffPicture(trace_); }

void TraceButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, ui::picture(shownPicture()));
}

DrawGraphWindow::DrawGraphWindow(QWidget* parent, QRect outer, LoggingContext context)
    : ui::PanelWindow(parent, "GRAPH", outer, {false, true, Qt::black}), ctx_(std::move(context))
{
}

void DrawGraphWindow::paintClient(QPainter& painter, const QRect&)
{
    // Must come first: the callback takes the scroll range and position from graph_, and
    // paintGraph draws from it.
    graph_.refresh(ctx_.paths, ctx_.settings.graphScale);
    // Calling an empty std::function throws, hence the test for a window without a callback.
    if (afterRead_) afterRead_();
    paintGraph(painter, graph_, ctx_.settings.graphTraceFlags);
    // The texts under the plot, for accessibility tools.
    const QString shown = QString::fromStdString(graph_.firstTime() + " " + graph_.scrollLabel() + " | " +
                                                 graph_.middleTime() + " | " + graph_.lastTime());
    // Set only when the text differs, so repeated paints of the same times leave it alone.
    if (accessibleDescription() != shown) setAccessibleDescription(shown);
}

GraphWindow::GraphWindow(QWidget* surface, const QString& title, QRect outer, LoggingContext context)
    : ui::PanelWindow(surface, title, outer, {false, true, QColor(192, 192, 192)}), ctx_(std::move(context))
{
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        // The parent widget owns the button; traceButtons_ only refers to it.
        auto* button = new TraceButton(client(), t, QRect(kTraceButtons[t].at, kTraceButtonSize));
        QObject::connect(button, &QAbstractButton::clicked, button, [this, t] { toggleTrace(t); });
        traceButtons_[t] = button;
    }
    syncTraceButtons();

    scrollBar_ = ui::makeScrollBar(client(), kGraphScrollBar, kScrollBarRect, Qt::Horizontal);
    scrollBar_->setAccessibleName("HOURS BACK");
    scrollBar_->setPageStep(1);
    QObject::connect(scrollBar_, &QAbstractSlider::actionTriggered, scrollBar_, [this](int action) { scrolled(action); });

    auto* setup = ui::makePushButton(client(), kGraphSetupButton, "SETUP", kSetupRect);
    QObject::connect(setup, &QPushButton::clicked, setup, [this] { openSetup(); });

    // The context is copied, but its settings member is a reference, so both windows work on the
    // same flags and scale.
    drawing_ = new DrawGraphWindow(client(), kDrawingOuter, ctx_);
    // This runs inside a paint of the drawing, so neither call may invalidate the drawing, or it
    // would repaint without end.
    drawing_->setAfterRead([this] {
        syncScrollBar();
        syncTraceButtons();
    });
    // Set once as the screen is made; every paint then keeps it current.
    drawing_->graph().refresh(ctx_.paths, ctx_.settings.graphScale);
    // The refresh above does not go through paintClient and so does not run the callback; the
    // scroll bar has to be set here.
    syncScrollBar();
}

void GraphWindow::syncTraceButtons()
{
    for (std::size_t t = 0; t < traceButtons_.size(); ++t) {
        const bool on = traceOn(ctx_.settings.graphTraceFlags, kGraphTraces[t].flagBit);
        // Skips buttons already in the right state, which spares them a repaint each time the log
        // is read.
        if (traceButtons_[t]->isChecked() == on) continue;
        traceButtons_[t]->setChecked(on);
        traceButtons_[t]->update();
    }
}

void GraphWindow::toggleTrace(std::size_t trace)
{
    // A reference into the shared settings, so the drawing's next paint uses the new flags.
    auto& flags = ctx_.settings.graphTraceFlags;
    flags = toggledTrace(flags, kGraphTraces.at(trace).flagBit);
    syncTraceButtons();
    drawing_->invalidate();
    StoreDisplaySetting(ctx_.registry, kGraphTracesOnOff, flags);
}

void GraphWindow::syncScrollBar()
{
    // With tracking on, setSliderPosition triggers a slider action that would reach scrolled and
    // invalidate the drawing from within its own paint.
    const QSignalBlocker quiet(scrollBar_);
    const auto& g = drawing_->graph();
    // The range goes first because the position is clamped to it: with a range of 0 to 0, position
    // 5 would become 0.
    scrollBar_->setRange(0, g.hoursAvailable());
    scrollBar_->setSliderPosition(g.scrollBarPosition());
}

// GraphData decides the position, not the bar. An arrow and a page click do the same single step,
// and any other action only puts the bar back to where the graph stands.
void GraphWindow::scrolled(int action)
{
    auto& g = drawing_->graph();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: g.scrollBack(); break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: g.scrollForward(); break;
    default: break;  // dragging the thumb does nothing
    }
    // Inside actionTriggered the position set here is the one the bar takes.
    scrollBar_->setSliderPosition(g.scrollBarPosition());
    invalidate();
    drawing_->invalidate();
}

void GraphWindow::openSetup()
{
    GraphSetupDialog dialog(ctx_.settings.graphScale, geometry());
    dialog.setOwner(this);
    // Any other result leaves the scale and the registry as they were.
    if (dialog.exec() != GraphSetupDialog::kAccepted) return;
    ctx_.settings.graphScale = static_cast<std::uint8_t>(dialog.chosenScale());
    StoreDisplaySetting(ctx_.registry, kGraphHorizontalScale, ctx_.settings.graphScale);
    invalidate();
    // The new scale takes effect in the paint that follows, where the log is read again with it.
    drawing_->invalidate();
}

}  // namespace pelarin::logging
