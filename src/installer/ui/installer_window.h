#pragma once
// The installer's main window "Copy Dryer Files": its menu, the background
// picture and the four picture buttons, on the program's own panel surface.

#include "ui/panel_surface.h"
#include "ui/panel_window.h"
#include "ui/picture_button.h"

#include <functional>

class QMenuBar;

namespace pelarin::installer {

struct InstallerCommands {
    std::function<void()> startDryer;
    std::function<void()> bootLoader;
    std::function<void()> copyFromUsb;
    std::function<void()> exitToWindows;
    std::function<void()> about;
    // Whether the window may close now (E&xit, or the window system's close).
    std::function<bool()> mayClose;
};

class InstallerWindow : public ui::PanelSurface {
public:
    explicit InstallerWindow(InstallerCommands commands);

    ui::PanelWindow* frame() const { return frame_; }
    ui::PictureButton* button(int id) const;
    QMenuBar* menuBar() const { return menuBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    InstallerCommands commands_;
    ui::PanelWindow* frame_;
    QMenuBar* menuBar_;
};

}  // namespace pelarin::installer
