#pragma once
// The one 640 × 480 surface of the panel. Every window, dialog and message
// box is a child widget on it, so one grab of the surface shows everything.

#include <QImage>
#include <QWidget>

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
};

}  // namespace pelarin::ui
