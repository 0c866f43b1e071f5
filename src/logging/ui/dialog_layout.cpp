/*
 * Builds the keys shared by the data-log dialogs and turns a client size in dialog units into a
 * window rectangle in pixels.
 */
#include "logging/ui/dialog_layout.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/panel_window.h"

#include <QPushButton>

namespace pelarin::logging::layout {

QPushButton* makeKey(QWidget* parent, int id, const QString& caption, QRect geometry)
{
    auto* key = ui::makePushButton(parent, id, caption, geometry);
    // The style's padding and frame take 24 pixels of the width.
    key->setFont(ui::fitToWidth(ui::fontByHeight(18, 700), caption, geometry.width() - 24));
    return key;
}

QRect centredOn(const QRect& owner, QSize clientDlu, int lift)
{
    // Frame and caption are added because clientDlu measures only the client area.
    const int w = ui::dluX(clientDlu.width()) + 2 * ui::PanelWindow::kFrame;
    const int h = ui::dluY(clientDlu.height()) + 2 * ui::PanelWindow::kFrame + ui::PanelWindow::kCaptionHeight;
    const QPoint centre = owner.center();
    // Only the top edge is held at 0 or more: centre 239, height 460 and lift 20 give -11, which
    // becomes 0.
    return QRect(centre.x() - w / 2, std::max(0, centre.y() - h / 2 - lift), w, h);
}

}  // namespace pelarin::logging::layout
