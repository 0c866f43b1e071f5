/*
 * Paints either the lost-connection view or the shutdown warning, choosing anew at every paint
 * from the link and the dryer state. The warning's content comes from a state snapshot plus the
 * catalogue text, laid out as a scene. Blink phase and animation steps are pulled from callbacks
 * set through setBlinkSources, and until then the headline counts as blinked off and the animation
 * stands still.
 */
#include "shell/warning_window.h"

#include "status/scene_painter.h"
#include "ui/fonts.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"

#include "warnings/warning_catalogue.h"

#include <QPainter>

namespace pelarin::shell {

namespace {

namespace wv = warning_view;

const QColor kBackground(100, 100, 100);
const QColor kBlue(0, 0, 150);

// Stops the build if the layout's picture number and the named picture ever differ.
static_assert(wv::kTrianglePicture == ui::id(ui::Named::WarningTriangle));

// QRect includes its second corner while status::Rect ends just before it, hence the 1 taken off:
// left 10 and right 50 stay 40 pixels wide.
QRect qRect(const status::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

WarningWindow::WarningWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                             link::LinkState& link)
    : ui::PanelWindow(surface, title, outer, {true, true, kBackground}), state_(state), link_(link)
{
    new ui::PictureButton(client(), kWarningHelpButton, "WARNING_HELP", qRect(wv::kHelpButton),
                          ui::id(ui::Named::WarningHelpUp), ui::id(ui::Named::WarningHelpDown));
}

void WarningWindow::setBlinkSources(std::function<bool()> blinkOn, std::function<bool()> takeAnimationFlag)
{
    blinkOn_ = std::move(blinkOn);
    takeAnimationFlag_ = std::move(takeAnimationFlag);
}

void WarningWindow::updateTitle()
{
    setTitle(link_.isLost() ? " CONNECTION TO DRYER LOST!" : " WARNING - DRYER SHUTTING DOWN!");
}

WarningViewInputs WarningWindow::viewInputs() const
{
    WarningViewInputs in = readWarningViewInputs(state_.snapshot());
    in.catalogueText = warnings::warningText({in.node, in.warning});
    return in;
}

status::Scene WarningWindow::warningScene(bool blinkOn) const
{
    return warningViewScene(viewInputs(), blinkOn, clientRect().height());
}

void WarningWindow::describe(const QString& text)
{
    // What the view says, in both blink phases, for accessibility tools.
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

void WarningWindow::paintClient(QPainter& p, const QRect& dirty)
{
    // The link may be lost or regained while the window stays open, so the caption is refreshed
    // along with the view.
    updateTitle();
    p.fillRect(clientRect(), kBackground);
    if (link_.isLost()) {
        paintLostConnection(p);
        describe("Trying to Reconnect...");
        return;
    }
    const WarningViewInputs in = viewInputs();
    // With neither node nor warning set, only the background remains, and the old description is
    // cleared so that it does not outlive the view.
    if (in.node == 0 && in.warning == 0) {
        describe({});
        return;
    }
    status::paintScene(p, warningViewScene(in, blinkOn_ && blinkOn_(), clientRect().height()), dirty);
    describe(QString::fromStdString(warningViewDescription(in, clientRect().height())));
}

void WarningWindow::paintLostConnection(QPainter& p)
{
    // Painting the lost view is what asks the link for a reconnect frame.
    link_.reconnectRequest.store(1, std::memory_order_release);

    p.setPen(kBlue);
    p.setFont(ui::fontByHeight(24, 700));
    p.drawText(QRect(QPoint(5, 5), QPoint(324, 49)), Qt::AlignLeft | Qt::AlignTop, "Trying to Reconnect...");

    p.setPen(QPen(QColor(0, 125, 0), 10, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(105, 70, 255, 70);
    p.setPen(QPen(QColor(20, 50, 20), 1));
    p.drawLine(105, 65, 255, 65);
    p.drawLine(105, 75, 255, 75);

    // Advances only when the flag was set, so extra repaints do not speed up the movement. At step
    // 3 the dash runs from x = 135 to 150.
    if (takeAnimationFlag_ && takeAnimationFlag_()) animation_.advance();
    const int x = 105 + 10 * static_cast<int>(animation_.step);
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x, 70, x + 15, 70);

    // Drawn last so that the pictures lie over the cable where they meet: it ends at x = 255, and
    // the dryer starts at 250.
    p.drawPixmap(30, 40, ui::picture(ui::id(ui::Named::PanelScreen)));
    p.drawPixmap(250, 20, ui::picture(ui::id(ui::Named::Dryer)));
}

}  // namespace pelarin::shell
