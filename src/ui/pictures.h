#pragma once
// The program's pictures by resource id (or by name for those the screens
// refer to without one), drawn from SVG at their own size.

#include <QPixmap>
#include <QString>

namespace pelarin::ui {

// Pictures without a resource number.
enum class Named { ExitUp = 10001, ExitDown, WarningHelpUp, WarningHelpDown, PanelScreen, Dryer, WarningTriangle };

constexpr int id(Named n) { return static_cast<int>(n); }

// The rendered picture; a null pixmap for an unknown id.
QPixmap picture(int resourceId);
// The SVG file of a picture in the compiled resources, empty when unknown.
QString picturePath(int resourceId);

}  // namespace pelarin::ui
