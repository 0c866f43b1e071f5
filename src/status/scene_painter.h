#pragma once
// Paints a status-display scene with QPainter: texts fitted to their boxes,
// lines, pictures and plates, in the scene's order.

#include "status/logic/scene.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace pelarin::status {

QRect toQRect(const Rect& r);

// The font for `text` in a box `width` pixels wide: the asked font when the
// text fits; else a narrower face of it, and only when even that is too wide
// a smaller size. A status text is never clipped.
QFont fittedFont(const Font& font, const QString& text, int width);

// Paints the items that reach into `dirty` (client pixels).
void paintScene(QPainter& painter, const Scene& scene, const QRect& dirty);

}  // namespace pelarin::status
