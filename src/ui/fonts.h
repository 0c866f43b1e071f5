#pragma once
// Fonts are given as the full line height in pixels (ascent plus descent) and
// a weight from 100 to 900; the face is the panel's one face.

#include <QFont>
#include <functional>

namespace pelarin::ui {

// Makes the panel's one face the application's: the same face everywhere,
// so the programs look alike on every platform.
void usePanelFace();

QFont fontByHeight(int heightPx, int weight);

// `font`, made smaller where `text` would not fit `width` on one line: the
// panel's face is wider than the one its layouts were made for.
QFont fitToWidth(const QFont& font, const QString& text, int width);

// The largest pixel size from `smallest` to `largest` at which `fits` holds,
// else `smallest` (`largest` when that is not above `smallest`). `fits` must
// hold at every size below one where it holds, as line heights and widths
// grow with the size. The search starts at `guess`: each size measured loads
// the face at that size, which is what a font costs.
int largestFittingSize(int smallest, int largest, int guess, const std::function<bool(int size)>& fits);

}  // namespace pelarin::ui
