#pragma once
// The one 640 × 480 surface of the panel. Every window, dialog and message
// box is a child widget on it, so one grab of the surface shows everything.
//
// The surface also keeps the modal runs on top: whatever is shown, raised or
// rearranged while a dialog is open, each open dialog stays above everything
// else with its overlay directly under it and its owner just below that,
// nested dialogs in the order they were opened.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace pelarin::ui {

class PanelSurface : public QWidget {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    PanelSurface();
    ~PanelSurface() override;
    // The surface of the running program (the last one made).
    static PanelSurface* instance();

    QImage grab();

    // A modal run begins or ends; `owner` may be null or any widget on the surface.
    void pushModal(QWidget* owner, QWidget* overlay, QWidget* dialog);
    void popModal(QWidget* dialog);
    // Puts the open dialogs, their overlays and owners back on top.
    void keepModalsOnTop();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Modal {
        QPointer<QWidget> owner;  // the owner's window on the surface
        QPointer<QWidget> overlay;
        QPointer<QWidget> dialog;
    };
    std::vector<Modal> modals_;
    bool restacking_ = false;
    bool iconSet_ = false;
};

}  // namespace pelarin::ui
