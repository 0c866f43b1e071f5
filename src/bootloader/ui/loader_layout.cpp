/*
 * Places the loader's dialogs: sizes given in dialog units become outer pixel rectangles, and
 * buttons get one shared face.
 */
#include "bootloader/ui/loader_layout.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/panel_surface.h"
#include "ui/panel_window.h"

#include <QPushButton>

namespace pelarin::bootloader::ui {

QPushButton* makeKey(QWidget* parent, int id, const QString& text, QRect r)
{
    QPushButton* key = pelarin::ui::makePushButton(parent, id, text, r);
    key->setFont(pelarin::ui::fontByHeight(17, 700));
    return key;
}

QRect centredDialog(int widthUnits, int heightUnits, bool caption)
{
    using pelarin::ui::PanelWindow;
    using pelarin::ui::PanelSurface;
    // The arguments give the client area, so two frame widths are added each way and the caption's
    // height only where there is one.
    const int w = pelarin::ui::dluX(widthUnits) + 2 * PanelWindow::kFrame;
    const int h = pelarin::ui::dluY(heightUnits) + 2 * PanelWindow::kFrame + (caption ? PanelWindow::kCaptionHeight : 0);
    return QRect((PanelSurface::kWidth - w) / 2, (PanelSurface::kHeight - h) / 2, w, h);
}

}  // namespace pelarin::bootloader::ui
