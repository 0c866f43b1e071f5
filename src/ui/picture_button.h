#pragma once
// An owner-drawn push button: one picture while up, another while pressed,
// copied unscaled to its top-left corner.

#include <QAbstractButton>

namespace pelarin::ui {

class PictureButton : public QAbstractButton {
public:
    PictureButton(QWidget* parent, int controlId, const QString& text, QRect geometry, int upPicture,
                  int downPicture);

    int controlId() const { return controlId_; }
    // A picture drawn whatever the state (0: none), e.g. a locked face.
    void setOverridePicture(int picture);
    int shownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int controlId_;
    int up_;
    int down_;
    int override_ = 0;
};

}  // namespace pelarin::ui
