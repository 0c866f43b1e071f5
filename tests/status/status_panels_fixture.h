#pragma once
// The panel started without link and timers, for looking at its live panels.

#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "temp_dir.h"
#include "ui/message_box.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <map>

namespace pelarin::test {

class StatusPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Ok; });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        app = std::make_unique<shell::PanelApp>(options);
        app->start(false, false);
        pump(10);
    }
    void TearDown() override
    {
        app.reset();
        ui::setMessageBoxResponder({});
    }

    shell::MainWindow& main() { return *app->mainWindow(); }
    ui::PanelWindow* window(link::WindowId id) { return main().window(id); }
    void set(link::FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }

    // The client area of a window as now painted from the shadow.
    QImage grab(link::WindowId id)
    {
        ui::PanelWindow* w = window(id);
        w->invalidate();
        pump(0);
        return w->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Pixels of exactly this colour inside `area`.
    static int count(const QImage& image, QColor colour, QRect area = {})
    {
        if (area.isNull()) area = image.rect();
        int n = 0;
        const QRgb want = colour.rgb();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == want;
        return n;
    }

    // The most frequent colour other than black inside `area`.
    static QColor dominant(const QImage& image, QRect area = {})
    {
        if (area.isNull()) area = image.rect();
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if ((p & 0xFFFFFF) != 0) ++counts[p];
            }
        QRgb best = qRgb(0, 0, 0);
        int most = 0;
        for (const auto& [p, n] : counts)
            if (n > most) best = p, most = n;
        return QColor(best);
    }

    // The smallest rectangle holding every pixel that is not black.
    static QRect inked(const QImage& image)
    {
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0) r |= QRect(x, y, 1, 1);
        return r;
    }

    TempDir dir;
    shell::ProgramOptions options;
    std::unique_ptr<shell::PanelApp> app;
};

}  // namespace pelarin::test
