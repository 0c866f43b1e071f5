/*
 * Shows the version and a picture that acts as the OK button, and closes with kIdOk or kIdCancel
 * depending on the click or key that ended it.
 */
#include "bootloader/ui/splash_dialog.h"

#include "bootloader/loader_session.h"
#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_layout.h"
#include "bootloader/ui/loader_pictures.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/picture_button.h"

#include <QKeyEvent>
#include <QLabel>

namespace pelarin::bootloader::ui {

SplashDialog::SplashDialog()
    : PanelDialog("Bootloader", centredDialog(splash::kWidth, splash::kHeight, false),
                  Style {false, true, QColor(236, 236, 236)})
{
    auto* ok = new pelarin::ui::PictureButton(client(), kIdOk, "OK", splash::picture, kSplashPicture, kSplashPicture);
    QObject::connect(ok, &QAbstractButton::clicked, ok, [this] { done(kIdOk); });
    // The length is passed along with the pointer, so the text need not end in a null character.
    QLabel* version = pelarin::ui::makeStatic(client(), -1, QString::fromUtf8(kLoaderVersionText.data(), kLoaderVersionText.size()),
                                              splash::version, Qt::AlignCenter);
    version->setFont(pelarin::ui::fontByHeight(20, 700));
    version->setStyleSheet("color: #173a72;");
}

// Return and the keypad's Enter give the same result as a click on the picture, and Escape gives
// kIdCancel. Other keys go on to the base class.
void SplashDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) done(kIdCancel);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) done(kIdOk);
    else PanelDialog::keyPressEvent(event);
}

}  // namespace pelarin::bootloader::ui
