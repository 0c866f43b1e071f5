// One full paint of each of the main screen's live panels into an off-screen
// image, from a busy dryer: the status line with its longest message (the
// fitting path), the six-plenum panel (the most items) and the dryer picture
// of a two-module tower with six fans turning. Also the picture's animation
// step: building its scene and finding what moved.

#include "link/field_table.h"
#include "status/dryer_picture_window.h"
#include "status/plenum_panel_window.h"
#include "status/status_line_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace pelarin;
using link::FieldId;
using link::plenumField;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_status";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* q = new QApplication(argc, argv);
        q->setFont(QFont("DejaVu Sans"));
        return q;
    }();
    return *a;
}

void busyDryer(link::DryerState& s)
{
    auto set = [&](FieldId f, std::int64_t v) { link::writeField(s.shadow, f, v); };
    set(FieldId::NumModules, 1);
    set(FieldId::NumFanHeaters, 4);
    set(FieldId::DryerTypeFlags, 0x80);
    set(FieldId::DryerModeFlags, 0xC0);
    set(FieldId::AirSwitchStatus, 0x20);
    set(FieldId::UnloadMode, 0x84);
    set(FieldId::CenterAdjustMode, 0x80);
    set(FieldId::MoistureIn, 221);
    set(FieldId::MoistureOut, 154);
    set(FieldId::MoistureOutTemp, 1032);
    set(FieldId::GrainTempA, 98);
    set(FieldId::MeterRollRpm, 784);
    set(FieldId::BushelsPerHour, 1180);
    set(FieldId::TotalBushels, 123456LL * 3600);
    set(FieldId::SamplerSettings, 0x80);
    set(FieldId::LoadUnloadFlags, 0xE0);
    for (int n = 1; n <= 6; ++n) {
        set(plenumField(FieldId::PlenumTemp1, n), 200 + n);
        set(plenumField(FieldId::PlenumSetpoint1, n), 200);
        set(plenumField(FieldId::BurnerState1, n), n % 2 ? 0x07 : 0x03);
        set(plenumField(FieldId::BurnerSensor1, n), 0x03);
    }
}

struct Panels {
    QApplication& application = app();  // before the first widget
    link::DryerState state;
    QWidget surface;
    status::StatusLineWindow* line;
    status::PlenumPanelWindow* plenum;
    status::DryerPictureWindow* picture;
    status::PictureAnimation animation;

    Panels()
    {
        busyDryer(state);
        surface.resize(640, 480);
        line = new status::StatusLineWindow(&surface, " DRYER BAR STATUS", {240, 0, 400, 40}, state);
        plenum = new status::PlenumPanelWindow(&surface, " PLENUM(S)", {240, 245, 400, 175}, state);
        picture = new status::DryerPictureWindow(&surface, " SYSTEM STATUS", {0, 0, 240, 420}, state);
        picture->setAnimationSource([this] { return animation; });
        surface.show();
        QCoreApplication::processEvents();
    }
};

Panels& panels()
{
    static Panels p;
    return p;
}

// Renders the client area as one paint event would, into an image.
void paintOnce(benchmark::State& state, ui::PanelWindow* window)
{
    QImage image(window->client()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window->client()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_StatusLinePaint(benchmark::State& state) { paintOnce(state, panels().line); }
BENCHMARK(BM_StatusLinePaint);

void BM_PlenumPanelPaint(benchmark::State& state) { paintOnce(state, panels().plenum); }
BENCHMARK(BM_PlenumPanelPaint);

void BM_DryerPicturePaint(benchmark::State& state) { paintOnce(state, panels().picture); }
BENCHMARK(BM_DryerPicturePaint);

// The 100-ms step: the scene of the turning fans, compared with the last one.
void BM_DryerPictureAnimationStep(benchmark::State& state)
{
    Panels& p = panels();
    status::Scene before = p.picture->currentScene();
    std::size_t areas = 0;
    for (auto _ : state) {
        for (auto& f : p.animation.fan) f = (f + 1) % 3;
        status::Scene after = p.picture->currentScene();
        areas += status::changedAreas(before, after).size();
        before = std::move(after);
    }
    state.counters["areas"] = benchmark::Counter(static_cast<double>(areas), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DryerPictureAnimationStep);

}  // namespace

BENCHMARK_MAIN();
