#pragma once
// What every setup dialog shares: where it opens, and the keys of its keypads
// laid out on the kit's one key grid.

#include "ui/dialog_units.h"
#include "ui/key_grid.h"

#include <QPushButton>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>

namespace pelarin::setup {

// A dialog template's client size in dialog units of `font`, in pixels.
QSize dluSize(int width, int height, ui::DialogFont font);

// The outer rectangle of a captioned dialog whose client is `client` pixels:
// centred over `owner` (the whole screen when null), `raise` pixels higher,
// and moved so that all of it lies on the 640 × 480 screen.
QRect dialogRect(const QWidget* owner, QSize client, int raise = 0);

// A push button of a setup dialog; `pressed` runs when it is clicked.
QPushButton* addButton(QWidget* parent, int id, const QString& text, QRect geometry, std::function<void()> pressed);

// A dialog's controls as data: kind, id, text and place in dialog units of
// the System 8 font (the key grid's units).
enum class ControlKind { Button, Radio, Check, Group, Box, Label };
struct ControlSpec {
    ControlKind kind;
    int id;
    const char* text;
    QRect dlu;
};
// Makes the control; buttons do nothing until connected. A button's caption
// is fitted to its face.
QWidget* makeControl(QWidget* parent, const ControlSpec& control);
// Group titles, and the texts of indicators, each kind in one font: the
// largest in which all of that kind are whole (the panel's face is wider
// than the one the layouts were made for).
void fitAlike(QWidget* dialog);

// The ten digit keys of the kit's grid with its top-left corner at `origin`
// (grid units), with the control ids of 0 to 9; `pressed` gets the digit.
void addDigitKeys(QWidget* parent, QPoint origin, const std::array<int, 10>& ids, std::function<void(int)> pressed);
// The bottom row's free places of a grid at `origin`.
inline QRect leftOfZero(QPoint origin) { return ui::keygrid::digitKey(origin, 3, 0); }
inline QRect rightOfZero(QPoint origin) { return ui::keygrid::digitKey(origin, 3, 2); }

// Texts of the setup screens are UTF-8 in the logic.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace pelarin::setup
