#pragma once
// Dialog templates are laid out in dialog units, converted with the base
// units of the dialog's font.

#include <QRect>

namespace pelarin::ui {

enum class DialogFont { System8, System10 };

constexpr int dluX(int units, DialogFont f = DialogFont::System8) { return units * (f == DialogFont::System8 ? 6 : 7) / 4; }
constexpr int dluY(int units, DialogFont f = DialogFont::System8) { return units * (f == DialogFont::System8 ? 13 : 16) / 8; }

inline QRect dluRect(int x, int y, int w, int h, DialogFont f = DialogFont::System8)
{
    return QRect(dluX(x, f), dluY(y, f), dluX(w, f), dluY(h, f));
}

}  // namespace pelarin::ui
