#include "ui/panel_surface.h"

#include "ui/controls.h"
#include "ui/pictures.h"

#include <QChildEvent>
#include <QIcon>

namespace pelarin::ui {

namespace {
PanelSurface* g_instance = nullptr;

// The window on `surface` that holds `w`: the surface's child that is `w` or an ancestor of it.
QWidget* windowOnSurface(QWidget* w, const QWidget* surface)
{
    while (w && w->parentWidget() != surface) w = w->parentWidget();
    return w;
}
}  // namespace

PanelSurface::PanelSurface()
{
    g_instance = this;
    setFixedSize(kWidth, kHeight);
    setStyleSheet(panelStyleSheet());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PanelSurface::~PanelSurface()
{
    if (g_instance == this) g_instance = nullptr;
}

PanelSurface* PanelSurface::instance() { return g_instance; }

QImage PanelSurface::grab() { return QWidget::grab().toImage(); }

void PanelSurface::pushModal(QWidget* owner, QWidget* overlay, QWidget* dialog)
{
    modals_.push_back({windowOnSurface(owner, this), overlay, dialog});
    keepModalsOnTop();
}

void PanelSurface::popModal(QWidget* dialog)
{
    std::erase_if(modals_, [dialog](const Modal& m) { return m.dialog == dialog || !m.dialog; });
}

void PanelSurface::keepModalsOnTop()
{
    if (restacking_ || modals_.empty()) return;
    restacking_ = true;
    for (std::size_t i = 0; i < modals_.size(); ++i) {
        const Modal& m = modals_[i];
        // The owner of a nested run is the dialog below it, or lies under that dialog's overlay.
        if (i == 0 && m.owner) m.owner->raise();
        if (m.overlay) m.overlay->raise();
        if (m.dialog) m.dialog->raise();
    }
    restacking_ = false;
}

bool PanelSurface::event(QEvent* e)
{
    if (e->type() == QEvent::Paint && !iconSet_) {
        // The icon is no part of the screen, and on X the picture is drawn
        // at every size a window manager may want: it comes after the first paint.
        iconSet_ = true;
        QMetaObject::invokeMethod(this, [this] { setWindowIcon(QIcon(picturePath(101))); }, Qt::QueuedConnection);
    }
    if (e->type() == QEvent::ChildAdded) {
        auto* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            // A window made while a dialog is open starts on top of it.
            keepModalsOnTop();
        }
    }
    return QWidget::event(e);
}

bool PanelSurface::eventFilter(QObject* watched, QEvent* e)
{
    if ((e->type() == QEvent::ZOrderChange || e->type() == QEvent::Show) && watched->parent() == this)
        keepModalsOnTop();
    return QWidget::eventFilter(watched, e);
}

}  // namespace pelarin::ui
