// Scenes of the logging screens: the graph view and the status chart over a
// night of drying, and their dialogs.

#include "link/field_table.h"
#include "logging/trend_record.h"
#include "logging/ui/day_logger_dialog.h"
#include "logging/ui/graph_window.h"
#include "logging/ui/status_chart_window.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"

#include <QScrollBar>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace pelarin::screenshots {

namespace {

namespace fs = std::filesystem;
using link::FieldId;

// A night of drying: wet corn coming in, the dryer holding the outgoing
// moisture near 15.5 % by the metering-roll speed. Deterministic.
logging::TrendRecord nightRecord(int secondsFromStart, std::uint32_t& noise)
{
    // Gives a whole number from -amplitude to +amplitude: the remainder runs from 0 to twice the
    // amplitude, then the amplitude is taken off. The state is shared through the reference, so
    // adding or reordering calls changes every later value. From the seed 7, the first wobble(1)
    // gives -1.
    auto wobble = [&noise](int amplitude) {
        noise = noise * 1103515245u + 12345u;
        return static_cast<int>((noise >> 16) % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
    };
    // The curves run on hours, so each divisor or factor inside a sine sets how slowly that curve
    // swings.
    const double h = secondsFromStart / 3600.0;
    const int moistIn = static_cast<int>(228 + 24 * std::sin(h / 1.6) + 6 * std::sin(h * 2.3)) + wobble(1);
    // Moisture is in tenths of a percent: 156 is 15.6 %, and the swing of 7 plus the wobble keeps
    // it between 14.8 and 16.4 %.
    const int moistOut = static_cast<int>(156 + 7 * std::sin(h / 1.1 + 1.0)) + wobble(1);
    const int tempIn = static_cast<int>(540 + 60 * std::sin(h / 3.0)) + wobble(2);
    const int tempOut = static_cast<int>(905 + 90 * std::sin(h / 1.9 + 0.5)) + wobble(3);
    const int grain = static_cast<int>(104 + 12 * std::sin(h / 1.3)) + wobble(1);
    const int speed = static_cast<int>(52 + 14 * std::sin(h / 1.6 + 0.3)) + wobble(1);

    logging::TrendRecord r;
    // Stores 16 bits with the high byte first: 540 is 0x021C and becomes 02 1C.
    auto put = [&r](std::size_t at, int v) {
        r.bytes[at] = static_cast<std::uint8_t>(v >> 8);
        r.bytes[at + 1] = static_cast<std::uint8_t>(v);
    };
    put(0, grain);
    put(2, tempIn);
    put(4, moistIn);
    put(6, tempOut);
    put(8, moistOut);
    // The speed takes a single byte, which is enough for its range of 37 to 67.
    r.bytes[11] = static_cast<std::uint8_t>(speed);
    const int clock = 19 * 3600 + secondsFromStart;  // the night began at 7 PM on 14 October
    // The hour wraps at midnight: 18000 seconds from the start the clock is 86400, which gives
    // hour 0.
    r.bytes[13] = static_cast<std::uint8_t>(clock / 3600 % 24);
    r.bytes[14] = static_cast<std::uint8_t>(clock / 60 % 60);
    r.bytes[15] = static_cast<std::uint8_t>(clock % 60);
    r.bytes[16] = 10;
    // The day moves on once, at that same midnight. This holds for a night that ends before the
    // next one, as the eleven hours here do.
    r.bytes[17] = static_cast<std::uint8_t>(clock >= 24 * 3600 ? 15 : 14);
    return r;
}

// Writes the records back to back with no header, replacing a file that already exists.
void writeRecords(const fs::path& file, int count, int spacingSeconds)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // A fixed seed for each file, so repeated runs write identical bytes.
    std::uint32_t noise = 7;
    for (int i = 0; i < count; ++i) {
        const auto r = nightRecord(i * spacingSeconds, noise);
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
}

// The running dryer comes first; the logs and the logger's settings are laid over it.
void plantNight(shell::PanelApp& app, const fs::path& disk)
{
    runningDryer(app);
    plantLogs(app, disk);
}

// Sets the view field to 0x40 and applies it. The scenes set scale and traces beforehand, so the
// graph comes up with them.
void showGraph(shell::PanelApp& app)
{
    link::writeField(app.state().shadow, FieldId::ViewAndSelectFlags, 0x40);
    app.mainWindow()->applyView();
}

}  // namespace

// Eleven hours in the graph log (a record every 10 s) and the last twenty
// short-term samples (one every 601 s), with the logger on.
void plantLogs(shell::PanelApp& app, const fs::path& disk)
{
    // 11 * 360 records at 10 seconds make 3960, the last stamped 5:59:50 AM. The time in the file
    // name matches the first record.
    writeRecords(disk / "GraphDataLog" / "GRAPH_DATA_LOG_24HR26_10_14_19_00_00.DAT", 11 * 360, 10);
    // Twenty samples have nineteen gaps of 601 seconds, so they end at 10:10:19 PM.
    writeRecords(disk / "ShortTermDataLog" / "DATA_LOG_24HR26_10_14_19_00_00.DAT", 20, 601);
    link::writeField(app.state().shadow, FieldId::DataLogEnable, 1);
    app.logSampler().state().dayLogUsedPercent = 42;
}

void addLoggingScenes(SceneTable& scenes)
{
    scenes["graph"] = [](const fs::path& data) {
        return panelScene(data, [data](shell::PanelApp& app) {
            plantNight(app, data / "disk");
            app.settings().graphScale = 2;          // 4 hours
            // 0x1D has four bits set, 0, 2, 3 and 4, one for each trace named.
            app.settings().graphTraceFlags = 0x1D;  // moisture in and out, temperature out, grain temperature
            showGraph(app);
        });
    };
    scenes["graph-8h-back"] = [](const fs::path& data) {
        return panelScene(data, [data](shell::PanelApp& app) {
            plantNight(app, data / "disk");
            app.settings().graphScale = 3;
            app.settings().graphTraceFlags = 0x3F;
            showGraph(app);
            // Two hours back with the scroll bar's left arrow.
            auto* graph = app.mainWindow()->graph();
            // The graph is read from the disk folder first, so the scroll steps work on the
            // planted records. Each of the two steps goes back one hour.
            graph->drawing()->graph().refresh(platform::CePaths(data / "disk", data / "usb"), 3);
            for (int i = 0; i < 2; ++i) graph->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        });
    };
    scenes["status-chart"] = [](const fs::path& data) {
        // Leaves the view as the running dryer has it, without the graph flag.
        return panelScene(data, [data](shell::PanelApp& app) { plantNight(app, data / "disk"); });
    };
    scenes["graph-setup"] = [](const fs::path& data) {
        return panelScene(
            data,
            [data](shell::PanelApp& app) {
                plantNight(app, data / "disk");
                app.settings().graphTraceFlags = 0x05;
                showGraph(app);
            },
            [](shell::PanelApp& app) { app.mainWindow()->graph()->openSetup(); });
    };
    scenes["sample-time"] = [](const fs::path& data) {
        return panelScene(
            data, [data](shell::PanelApp& app) { plantNight(app, data / "disk"); },
            [](shell::PanelApp& app) { app.mainWindow()->statusChart()->openSampleTime(); });
    };
    scenes["day-logger"] = [](const fs::path& data) {
        return panelScene(
            data,
            [data](shell::PanelApp& app) {
                plantNight(app, data / "disk");
                // Must follow plantNight, which sets this figure to 42.
                app.logSampler().state().dayLogUsedPercent = 71;
            },
            [](shell::PanelApp& app) {
                auto* main = app.mainWindow();
                main->openDayLoggerSetup(main->window(link::WindowId::SetupSelection));
            });
    };
}

}  // namespace pelarin::screenshots
