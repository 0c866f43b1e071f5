#pragma once
// The one layout of the data-log dialogs, in dialog units of the System 8
// font (ui/dialog_units.h): keys of the panel's key grid height in columns
// of one width, a radio indicator left of each choice key, groups around
// them. A key is 96 × 26 units (144 × 42 pixels); long captions take a wide
// key across the dialog. Captions are bold, 18 pixels high, smaller only
// where a caption would not fit its key.

#include "ui/dialog_units.h"
#include "ui/key_grid.h"

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace pelarin::logging::layout {

inline constexpr int kMargin = 6;
inline constexpr int kKeyWidth = 96;
inline constexpr int kKeyHeight = ui::keygrid::kKeyHeight;
inline constexpr int kPitch = kKeyHeight + ui::keygrid::kGap;  // from one row of keys to the next
inline constexpr int kRadioWidth = 14;
inline constexpr int kGroupTop = 4;
inline constexpr int kGroupCaption = 16;  // from a group's top to its first row

// A column of choices in a group at (`x`, kGroupTop): the radio and the key of row `row`.
inline QRect choiceRadio(int x, int row)
{
    return ui::dluRect(x + kMargin, kGroupTop + kGroupCaption + row * kPitch, kRadioWidth, kKeyHeight);
}
inline QRect choiceKey(int x, int row)
{
    return ui::dluRect(x + kMargin + kRadioWidth + 2, kGroupTop + kGroupCaption + row * kPitch, kKeyWidth, kKeyHeight);
}
// The group around `rows` choices.
inline constexpr int kChoiceGroupWidth = kMargin + kRadioWidth + 2 + kKeyWidth + kMargin;
inline QRect choiceGroup(int x, int rows)
{
    return ui::dluRect(x, kGroupTop, kChoiceGroupWidth, kGroupCaption + rows * kPitch);
}
// A key in the column right of a choice group at `x`, on row `row`.
inline QRect sideKey(int x, int row)
{
    return ui::dluRect(x + kChoiceGroupWidth + 2 * kMargin, kGroupTop + kGroupCaption + row * kPitch, kKeyWidth,
                       kKeyHeight);
}

// Client size of a dialog with one choice group of four rows and a side column.
inline constexpr int kChoiceDialogWidth = kMargin + kChoiceGroupWidth + 2 * kMargin + kKeyWidth + kMargin;
inline constexpr int kChoiceDialogHeight = kGroupTop + kGroupCaption + 4 * kPitch + kMargin;

// A key of the data-log dialogs at `geometry` (pixels).
QPushButton* makeKey(QWidget* parent, int id, const QString& caption, QRect geometry);

// A dialog of `clientDlu` (dialog units) centred on `owner` (surface
// pixels), `lift` pixels above its centre; the kit keeps it on the screen.
QRect centredOn(const QRect& owner, QSize clientDlu, int lift);

}  // namespace pelarin::logging::layout
