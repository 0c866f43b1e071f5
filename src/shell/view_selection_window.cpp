/*
 * Builds the view selection screen from a table of picture buttons and sends each click through a
 * single handler. The handler passes the choice to the main window or its setup screens, or just
 * hides this window.
 */
#include "shell/view_selection_window.h"

#include "shell/main_window.h"
#include "ui/picture_button.h"

namespace pelarin::shell {

namespace {

// `normal` and `pressed` are picture numbers for the two button states, and `geometry` is relative
// to the client area.
struct ButtonSpec {
    const char* text;
    int id;
    QRect geometry;
    int normal;
    int pressed;
};

const ButtonSpec kButtons[] {
    {"CHART VIEW BUTTON", kViewChart, {10, 10, 200, 50}, 283, 282},
    {"GRAPH VIEW BUTTON", kViewGraph, {10, 70, 200, 50}, 285, 284},
    {"MANUALS BUTTON", kViewManuals, {10, 130, 200, 50}, 262, 261},
    {"HISTORY BUTTON", kViewHistory, {230, 10, 200, 50}, 279, 278},
    {"HISTORY BUTTON", kViewSystemInfo, {230, 70, 200, 50}, 439, 438},
    {"SOFTWARE INFO BUTTON", kViewSoftwareInfo, {230, 130, 200, 50}, 526, 525},
    {"EXIT VIEW BUTTON", kViewExit, {151, 190, 158, 41}, 137, 136},
};

}  // namespace

ViewSelectionWindow::ViewSelectionWindow(MainWindow* main, const QString& title, QRect outer)
    : ui::PanelWindow(main, title, outer, {true, true, Qt::black}), main_(main)
{
    for (const auto& b : kButtons) {
        auto* button = new ui::PictureButton(client(), b.id, b.text, b.geometry, b.normal, b.pressed);
        // The id is captured by value because `b` ends with the loop step, before any click
        // arrives.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, id = b.id] { pressed(id); });
    }
}

void ViewSelectionWindow::pressed(int id)
{
    // The two information screens are opened after this window hides; for the first four choices,
    // hiding is left to the main window. Exit takes the default branch.
    switch (id) {
    case kViewChart: main_->chooseView(false); break;
    case kViewGraph: main_->chooseView(true); break;
    case kViewManuals: main_->openManuals(); break;
    case kViewHistory: main_->openHistory(); break;
    case kViewSystemInfo:
        hide();
        main_->setupScreens().openSystemInformation(main_);
        break;
    case kViewSoftwareInfo:
        hide();
        main_->setupScreens().openReleaseNotes(main_);
        break;
    default: hide(); break;
    }
}

}  // namespace pelarin::shell
