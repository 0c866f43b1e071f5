#pragma once
// The one key grid of every keypad on the panel, in dialog units of the
// System 8 font: a 3 × 4 block of digit keys with a column of function keys
// to its right. A key is 36 × 26 units (54 × 42 pixels), so every key is at
// least 40 × 40 pixels and a finger finds it at arm's length.

#include "ui/dialog_units.h"

#include <QRect>

namespace pelarin::ui::keygrid {

inline constexpr int kKeyWidth = 36;   // dialog units
inline constexpr int kKeyHeight = 26;
inline constexpr int kGap = 4;
inline constexpr int kColumns = 3;
inline constexpr int kRows = 4;
inline constexpr int kFunctionWidth = 56;  // the function keys are wider for their words

// Digit keys in calculator order; the two free places of the bottom row
// (left and right of 0) belong to the keypad.
inline constexpr const char* kDigits[kRows][kColumns] {
    {"7", "8", "9"},
    {"4", "5", "6"},
    {"1", "2", "3"},
    {nullptr, "0", nullptr},
};

// The key at `row`, `column` of a grid whose top-left corner is `origin` (dialog units), in pixels.
inline QRect digitKey(QPoint origin, int row, int column)
{
    return dluRect(origin.x() + column * (kKeyWidth + kGap), origin.y() + row * (kKeyHeight + kGap), kKeyWidth,
                   kKeyHeight);
}

// The `index`th function key (0 at the top) beside a grid at `origin`, in pixels.
inline QRect functionKey(QPoint origin, int index)
{
    const int x = origin.x() + kColumns * (kKeyWidth + kGap) + 2 * kGap;
    return dluRect(x, origin.y() + index * (kKeyHeight + kGap), kFunctionWidth, kKeyHeight);
}

// Width and height of grid plus function column, in dialog units.
inline constexpr int kBlockWidth = kColumns * (kKeyWidth + kGap) + 2 * kGap + kFunctionWidth;
inline constexpr int kBlockHeight = kRows * (kKeyHeight + kGap) - kGap;

}  // namespace pelarin::ui::keygrid
