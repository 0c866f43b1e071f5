#pragma once
// The loader's main window: four steps, one per coloured band, each with its
// button and its lines of text. It fills the 640 × 480 surface without a
// caption bar, so the bands reach down to y 470 as drawn.

#include "ui/panel_window.h"
#include "ui/picture_button.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace pelarin::bootloader::ui {

class LoaderWindow : public pelarin::ui::PanelWindow {
public:
    struct Actions {
        std::function<void()> scan;
        std::function<void()> select;
        std::function<void()> upload;
        std::function<void()> exit;
        std::function<void()> firstPaint;  // the splash opens from here
    };

    LoaderWindow(QWidget* surface, Actions actions);

    // What the buttons allow and the chosen set shown in the selection band.
    void setSelectEnabled(bool enabled);
    void setUploadEnabled(bool enabled);
    void setChosenSet(const QString& name);  // empty: none chosen
    void setAllEnabled(bool enabled);        // off while handing over to the dryer

    pelarin::ui::PictureButton* button(int controlId) const;
    // The texts painted in the bands, top to bottom.
    QStringList bandTexts() const;

    void paintClient(QPainter& painter, const QRect& dirty) override;

private:
    void refreshButton(pelarin::ui::PictureButton* button, bool enabled, int disabledPicture);
    void describe();

    Actions actions_;
    std::array<pelarin::ui::PictureButton*, 4> buttons_ {};
    bool selectEnabled_ = false;
    bool uploadEnabled_ = false;
    bool allEnabled_ = true;
    QString chosenSet_;
    bool painted_ = false;
};

}  // namespace pelarin::bootloader::ui
