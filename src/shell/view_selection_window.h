#pragma once
// The view selection screen: chart or graph view, manuals, and the three
// information screens.

#include "ui/panel_window.h"

namespace pelarin::shell {

enum ViewSelectionButton : int {
    kViewChart = 0x9022,
    kViewGraph = 0x9021,
    kViewManuals = 0x901F,
    kViewHistory = 0x9025,
    kViewSystemInfo = 0x9028,
    kViewSoftwareInfo = 0x9083,
    kViewExit = 0x9020,
};

class MainWindow;

class ViewSelectionWindow : public ui::PanelWindow {
public:
    ViewSelectionWindow(MainWindow* main, const QString& title, QRect outer);

private:
    void pressed(int id);
    MainWindow* main_;
};

}  // namespace pelarin::shell
