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

constexpr std::array kPictures {
    PictureEntry {101, "app_icon"},
    PictureEntry {104, "main_misc_down"},      PictureEntry {105, "main_misc_up"},
    PictureEntry {106, "main_setup_down"},     PictureEntry {107, "main_setup_up"},
    PictureEntry {108, "main_temps_down"},     PictureEntry {109, "main_temps_up"},
    PictureEntry {110, "main_timers_down"},    PictureEntry {111, "main_timers_up"},
    PictureEntry {112, "main_view_down"},      PictureEntry {113, "main_view_up"},
    PictureEntry {136, "view_exit_down"},      PictureEntry {137, "view_exit_up"},
    PictureEntry {254, "dipswitch"},
    PictureEntry {261, "view_manuals_down"},   PictureEntry {262, "view_manuals_up"},
    PictureEntry {278, "view_history_down"},   PictureEntry {279, "view_history_up"},
    PictureEntry {282, "view_chart_down"},     PictureEntry {283, "view_chart_up"},
    PictureEntry {284, "view_graph_down"},     PictureEntry {285, "view_graph_up"},
    PictureEntry {320, "main_misc_locked"},
    PictureEntry {438, "view_sysinfo_down"},   PictureEntry {439, "view_sysinfo_up"},
    PictureEntry {525, "view_software_down"},  PictureEntry {526, "view_software_up"},
    PictureEntry {id(Named::ExitUp), "exit_up"},
    PictureEntry {id(Named::ExitDown), "exit_down"},
    PictureEntry {id(Named::WarningHelpUp), "warning_help_up"},
    PictureEntry {id(Named::WarningHelpDown), "warning_help_down"},
    PictureEntry {id(Named::PanelScreen), "panel_screen"},
    PictureEntry {id(Named::Dryer), "dryer"},
    PictureEntry {id(Named::WarningTriangle), "warning_triangle"},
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
