#include "ui/panel_surface.h"

#include "ui/controls.h"
#include "ui/pictures.h"

#include <QIcon>

namespace pelarin::ui {

namespace {
PanelSurface* g_instance = nullptr;
}

PanelSurface::PanelSurface()
{
    g_instance = this;
    setFixedSize(kWidth, kHeight);
    setWindowIcon(QIcon(picturePath(101)));
    setStyleSheet(panelStyleSheet());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PanelSurface::~PanelSurface()
{
    if (g_instance == this) g_instance = nullptr;
}

PanelSurface* PanelSurface::instance() { return g_instance; }

QImage PanelSurface::grab() { return QWidget::grab().toImage(); }

}  // namespace pelarin::ui
