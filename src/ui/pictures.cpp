#include "ui/pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

namespace pelarin::ui {

namespace {

struct PictureEntry {
    int id;
    const char* file;
};

// One table per program part, each kept in its own file.
constexpr PictureEntry kPictures[] {
#include "ui/picture_tables/main.inc"
#include "ui/picture_tables/status.inc"
#include "ui/picture_tables/logging.inc"
#include "ui/picture_tables/warnings.inc"
#include "ui/picture_tables/setup.inc"
#include "ui/picture_tables/bootloader.inc"
#include "ui/picture_tables/installer.inc"
};

}  // namespace

QString picturePath(int resourceId)
{
    for (const auto& p : kPictures) {
        if (p.id == resourceId) return QString(":/pictures/%1.svg").arg(p.file);
    }
    return {};
}

QPixmap picture(int resourceId)
{
    static QHash<int, QPixmap> cache;
    if (auto it = cache.find(resourceId); it != cache.end()) return *it;
    QPixmap pixmap;
    QSvgRenderer renderer(picturePath(resourceId));
    if (renderer.isValid()) {
        pixmap = QPixmap(renderer.defaultSize());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    cache.insert(resourceId, pixmap);
    return pixmap;
}

}  // namespace pelarin::ui
