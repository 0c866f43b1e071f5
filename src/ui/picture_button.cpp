/*
 * Draws a button from pictures: the override if one is set, otherwise the one for the pressed or
 * released state. The geometry sets the area that takes touches, not the size of the picture.
 */
#include "ui/picture_button.h"

#include "ui/controls.h"
#include "ui/pictures.h"

#include <QPainter>

namespace pelarin::ui {

PictureButton::PictureButton(QWidget* parent, int controlId, const QString& text, QRect geometry, int upPicture,
                             int downPicture)
    : QAbstractButton(parent), controlId_(controlId), up_(upPicture), down_(downPicture)
{
    setText(text);
    setAccessibleName(text);
    setGeometry(geometry);
    setControlId(this, controlId);
    setFocusPolicy(Qt::NoFocus);
}

// Passing 0 brings back the up and down pictures; an unchanged value costs no repaint.
void PictureButton::setOverridePicture(int picture)
{
    if (picture == override_) return;
    override_ = picture;
    update();
}

int PictureButton::shownPicture() const
{
    if (override_) return override_;
    return isDown() ? down_ : up_;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, picture(shownPicture()));
}

}  // namespace pelarin::ui
