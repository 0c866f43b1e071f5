#include "shell/warning_window.h"

#include "ui/fonts.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"

#include <QPainter>

namespace pelarin::shell {

namespace {
const QColor kBackground(100, 100, 100);
const QColor kBlue(0, 0, 150);
}  // namespace

WarningWindow::WarningWindow(QWidget* surface, const QString& title, QRect outer, link::DryerState& state,
                             link::LinkState& link)
    : ui::PanelWindow(surface, title, outer, {true, true, kBackground}), state_(state), link_(link)
{
    new ui::PictureButton(client(), kWarningHelpButton, "WARNING_HELP", QRect(110, 125, 200, 50),
                          ui::id(ui::Named::WarningHelpUp), ui::id(ui::Named::WarningHelpDown));
}

void WarningWindow::setBlinkSources(std::function<bool()> blinkOn, std::function<bool()> takeAnimationFlag)
{
    blinkOn_ = std::move(blinkOn);
    takeAnimationFlag_ = std::move(takeAnimationFlag);
}

void WarningWindow::paintClient(QPainter& p, const QRect&)
{
    p.fillRect(clientRect(), kBackground);
    if (link_.isLost()) {
        paintLostConnection(p);
        return;
    }
    // The shutdown-warning view comes with the warning catalogue.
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

    if (takeAnimationFlag_ && takeAnimationFlag_()) animation_.advance();
    const int x = 105 + 10 * static_cast<int>(animation_.step);
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x, 70, x + 15, 70);

    setTitle(" CONNECTION TO DRYER LOST!");
    p.drawPixmap(30, 40, ui::picture(ui::id(ui::Named::PanelScreen)));
    p.drawPixmap(250, 20, ui::picture(ui::id(ui::Named::Dryer)));
}

}  // namespace pelarin::shell
