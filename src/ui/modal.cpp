/*
 * Runs a dialog in a nested event loop. exec() covers the surface with an overlay, registers
 * owner, overlay and dialog with the surface, and stays in the loop until done() stores a code and
 * ends it. Runs can nest, and g_running lists them in the order they began.
 */
#include "ui/modal.h"

#include "ui/panel_surface.h"

#include <QMouseEvent>

namespace pelarin::ui {

namespace {

QList<PanelDialog*> g_running;

// Takes every touch aimed at the windows below the dialog.
class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* surface) : QWidget(surface)
    {
        setGeometry(surface->rect());
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// The size is cut before the position, so the upper bound of each clamp cannot be negative: 700
// wide at left 50 becomes 640 wide at left 0.
QRect clampToScreen(QRect r)
{
    r.setWidth(std::min(r.width(), PanelSurface::kWidth));
    r.setHeight(std::min(r.height(), PanelSurface::kHeight));
    r.moveLeft(std::clamp(r.left(), 0, PanelSurface::kWidth - r.width()));
    r.moveTop(std::clamp(r.top(), 0, PanelSurface::kHeight - r.height()));
    return r;
}

}  // namespace

PanelDialog::PanelDialog(const QString& title, QRect outer, Style style)
    : PanelWindow(PanelSurface::instance(), title, clampToScreen(outer), style)
{
    hide();
}

QList<PanelDialog*> PanelDialog::running() { return g_running; }

int PanelDialog::exec()
{
    // A dialog already running is not nested in itself; the caller gets the stored result, 0 until
    // done().
    if (loop_) return result_;
    auto* surface = static_cast<PanelSurface*>(parentWidget());
    Overlay overlay(surface);
    overlay.setObjectName("modalOverlay");
    overlay.show();
    show();
    surface->pushModal(owner_, &overlay, this);
    QEventLoop loop;
    loop_ = &loop;
    result_ = 0;
    g_running.append(this);
    loop.exec(QEventLoop::DialogExec);
    g_running.removeAll(this);
    loop_ = nullptr;
    // The overlay lives in this call, so its entry goes before it is destroyed.
    surface->popModal(this);
    hide();
    return result_;
}

void PanelDialog::done(int code)
{
    result_ = code;
    // An outer loop told to exit returns only after the runs nested in it have ended.
    if (loop_) loop_->exit(code);
}

}  // namespace pelarin::ui
