#pragma once
// Fonts are given as the full line height in pixels (ascent plus descent) and
// a weight from 100 to 900; the face is the panel's one face.

#include <QFont>

namespace pelarin::ui {

QFont fontByHeight(int heightPx, int weight);

}  // namespace pelarin::ui
