#pragma once
// Fonts are given as the full line height in pixels (ascent plus descent) and
// a weight from 100 to 900; the face is the panel's one face.

#include <QFont>

namespace pelarin::ui {

// Makes the panel's one face the application's: the same face everywhere,
// so the programs look alike on every platform.
void usePanelFace();

QFont fontByHeight(int heightPx, int weight);

// `font`, made smaller where `text` would not fit `width` on one line: the
// panel's face is wider than the one its layouts were made for.
QFont fitToWidth(const QFont& font, const QString& text, int width);

}  // namespace pelarin::ui
