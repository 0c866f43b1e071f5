#pragma once
// The splash: the loader's version and its picture, which is the OK button.
// The 50 ms timer presses OK 2.5 seconds after start-up.

#include "ui/modal.h"

namespace pelarin::bootloader::ui {

class SplashDialog : public pelarin::ui::PanelDialog {
public:
    SplashDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pelarin::bootloader::ui
