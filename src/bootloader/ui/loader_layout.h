#pragma once
// The loader's dialogs, laid out once in dialog units of the System 8 font
// (ui/dialog_units.h). Every dialog but the splash has the same client size
// and the same button row, so the keys sit in the same places throughout;
// buttons are a key high (42 pixels) and wide enough for their words.

#include "ui/dialog_units.h"
#include "ui/key_grid.h"

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace pelarin::bootloader::ui {

using pelarin::ui::dluRect;

inline constexpr int kMargin = 6;
inline constexpr int kButtonWidth = 100;
inline constexpr int kButtonHeight = pelarin::ui::keygrid::kKeyHeight;

// The big dialogs: scan, selection, upload (396 × 252 units: 594 × 409 pixels).
inline constexpr int kDialogWidth = 396;
inline constexpr int kDialogHeight = 252;
inline constexpr int kButtonRow = kDialogHeight - kMargin - kButtonHeight;
inline constexpr int kRightButton = kDialogWidth - kMargin - kButtonWidth;

// The warning list is as wide, and lower.
inline constexpr int kWarningHeight = 160;

// A dialog's push button in the loader's key size and face.
QPushButton* makeKey(QWidget* parent, int id, const QString& text, QRect r);

// Outer rectangle of a dialog with that client size (units), centred on the
// 640 × 480 surface, which the loader's main window fills.
QRect centredDialog(int widthUnits, int heightUnits, bool caption = true);

namespace scan {
inline const QRect list = dluRect(kMargin, kMargin, kDialogWidth - 2 * kMargin, kButtonRow - 2 * kMargin);
inline const QRect again = dluRect(kMargin, kButtonRow, kButtonWidth, kButtonHeight);
inline const QRect exit = dluRect(kRightButton, kButtonRow, kButtonWidth, kButtonHeight);
}  // namespace scan

namespace select {
inline constexpr int kSideWidth = 94;
inline constexpr int kSideX = kDialogWidth - kMargin - kSideWidth;
inline const QRect setLabel = dluRect(kMargin, 4, 130, 10);
inline const QRect setList = dluRect(kMargin, 16, 130, kDialogHeight - 16 - kMargin);
inline const QRect hexLabel = dluRect(142, 4, 148, 10);
inline const QRect hexList = dluRect(142, 16, 148, kDialogHeight - 16 - kMargin);
inline const QRect moveUp = dluRect(kSideX, 16, kSideWidth, kButtonHeight);
inline const QRect moveDown = dluRect(kSideX, 16 + kButtonHeight + 4, kSideWidth, kButtonHeight);
inline const QRect accept = dluRect(kSideX, kButtonRow, kSideWidth, kButtonHeight);
inline const QRect noSet = dluRect(kMargin + 4, 30, 122, 60);
}  // namespace select

namespace warning {
inline constexpr int kRow = kWarningHeight - kMargin - kButtonHeight;
inline const QRect list = dluRect(kMargin, kMargin, kDialogWidth - 2 * kMargin, kRow - 2 * kMargin);
inline const QRect ok = dluRect((kDialogWidth - kButtonWidth) / 2, kRow, kButtonWidth, kButtonHeight);
}  // namespace warning

namespace upload {
inline constexpr int kLowerY = 148;
inline const QRect log = dluRect(kMargin, kMargin, kDialogWidth - 2 * kMargin, kLowerY - kMargin - 4);
inline const QRect nodeLabel = dluRect(kMargin, kLowerY, 110, 10);
inline const QRect nodeList = dluRect(kMargin, kLowerY + 12, 110, kDialogHeight - kLowerY - 12 - kMargin);
inline const QRect progressText = dluRect(122, kLowerY + 12, 268, 12);
inline const QRect progressBar = dluRect(122, kLowerY + 26, 268, 16);
inline const QRect start = dluRect(122, kButtonRow, kButtonWidth, kButtonHeight);
inline const QRect exit = dluRect(kRightButton, kButtonRow, kButtonWidth, kButtonHeight);
}  // namespace upload

namespace splash {
inline constexpr int kWidth = 240;
inline constexpr int kHeight = 150;
inline const QRect picture(20, 12, 320, 160);  // pixels: the picture's own size
inline const QRect version = dluRect(0, 112, kWidth, 16);
}  // namespace splash

}  // namespace pelarin::bootloader::ui
