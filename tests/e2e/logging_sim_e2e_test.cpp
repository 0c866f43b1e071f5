// The graph view of the panel (in this process, offscreen) while dryer-sim,
// on a pseudo-terminal, unloads. The panel's second runs about eleven times
// faster than real time (the 1-second timer plus an extra tick every 100 ms,
// few enough that the link is never counted lost) and its clock advances one
// second per tick, so 40 seconds of real time log some seven minutes of
// drying: forty graph records.

#include "link/field_table.h"
#include "logging/graph_math.h"
#include "logging/log_sampler.h"
#include "logging/trend_record.h"
#include "logging/ui/graph_window.h"
#include "platform/file_times.h"
#include "panel_on_sim.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/controls.h"
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;

namespace {

std::vector<logging::TrendRecord> graphRecords(const std::filesystem::path& dir)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& f : platform::listInCreationOrder(dir)) {
        std::ifstream in(f.path, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
    }
    std::vector<logging::TrendRecord> records(bytes.size() / logging::TrendRecord::kSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * logging::TrendRecord::kSize), logging::TrendRecord::kSize,
                    records[i].bytes.begin());
    return records;
}

class GraphOnSim : public test::PanelOnSimTest {};

}  // namespace

TEST_F(GraphOnSim, TheGraphShowsTheTracesTheUnloadingDryerProduced)
{
    startSim({"--seed", "5"});
    command("start");
    command("unload on");

    // One panel second per call of the clock, from a fixed evening.
    std::atomic<int> panelSeconds {0};
    const auto evening = std::chrono::system_clock::from_time_t(1'760'468'400);  // 14 Oct 2025 19:00 UTC
    startPanel([&] { return platform::toLocalTime(evening + std::chrono::seconds(panelSeconds++)); });
    ASSERT_TRUE(runUntil([&] { return logging::isUnloading(app->state().shadow); }, 8s)) << sim->output();
    ASSERT_EQ(shadow(FieldId::DryingMode), 0);

    auto* main = app->mainWindow();
    main->chooseView(true);
    auto* graph = main->graph();
    ASSERT_TRUE(graph->isVisible());
    const std::array<std::size_t, 5> shownTraces {0, 2, 3, 4, 5};  // all but the incoming temperature
    for (std::size_t t : shownTraces)
        ui::findControlAs<QAbstractButton>(graph, logging::kGraphTraces[t].controlId)->click();
    EXPECT_EQ(app->settings().graphTraceFlags, 0x3D);

    const auto graphDir = options.disk / "GraphDataLog";
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 90'000 && graphRecords(graphDir).size() < 40) {
        test::pump(100);
        app->secondTick();
        ASSERT_FALSE(app->linkState().isLost()) << "the extra ticks stay within the link's 10 seconds";
    }
    test::pump(300);
    ASSERT_TRUE(graph->isVisible()) << "the node echoed the graph view";

    const auto records = graphRecords(graphDir);
    ASSERT_GE(records.size(), 40u);
    ASSERT_LE(records.size(), 360u);
    // What the dryer reported while it unloaded: plausible readings, not zeros.
    const auto& last = records.back();
    EXPECT_GT(last.word(4), 100);  // incoming moisture, tenths of a percent
    EXPECT_GT(last.word(8), 100);  // outgoing moisture
    EXPECT_GT(last.word(0), 40);   // grain temperature, F
    EXPECT_GT(last.word(10), 0);   // metering-roll speed, percent
    EXPECT_NEAR(last.word(10), shadow(FieldId::MeterRollSpeedPercent), 3);
    EXPECT_NEAR(last.word(0), shadow(FieldId::GrainTempA), 3);

    // The plot: the newest records at the right end, point for point, each
    // trace in its colour at its point's row.
    graph->drawing()->client()->grab();
    const auto& data = graph->drawing()->graph();
    const std::size_t first = logging::kGraphPoints - records.size();
    for (std::size_t t : shownTraces) {
        const auto& trace = logging::kGraphTraces[t];
        for (std::size_t i = 0; i < records.size(); ++i) {
            const int expected = records[i].word(trace.recordOffset) / (trace.tenths ? 10 : 1);
            ASSERT_EQ(data.trace(t).values[first + i], expected) << trace.buttonName << " record " << i;
        }
    }
    EXPECT_EQ(data.lastTime(), logging::graphTimeLabel(std::span(last.bytes).first<18>(), false));

    const std::array<QRgb, 6> colours {qRgb(0, 255, 0), qRgb(255, 128, 64), qRgb(0, 255, 255),
                                       qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 0)};
    for (std::size_t t : shownTraces) {
        app->settings().graphTraceFlags = static_cast<std::uint8_t>(1u << logging::kGraphTraces[t].flagBit);
        const QImage plot = graph->drawing()->client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (std::size_t i : {first, first + records.size() / 2, std::size_t {359}}) {
            const auto& p = data.trace(t).points[i];
            EXPECT_EQ(plot.pixel(p.x, p.y), colours[t]) << logging::kGraphTraces[t].buttonName << " point " << i;
        }
    }
}
