#include "shell/first_paint_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pelarin::shell {

namespace {

long long clockNs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The kernel's start time of this process on CLOCK_MONOTONIC (its own
// figure counts clock ticks since boot); now when it cannot be read.
long long processStartNs()
{
    const long long monotonic = clockNs(CLOCK_MONOTONIC);
    const long long boot = clockNs(CLOCK_BOOTTIME);
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return monotonic;
    // Field 22 is the start time; field 3 is the first after the name.
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i != 22) continue;
        const long long ticks = std::atoll(field.c_str());
        const long perSecond = sysconf(_SC_CLK_TCK);
        if (perSecond <= 0) break;
        const long long startBoot = ticks * (1'000'000'000LL / perSecond);
        return monotonic - (boot - startBoot);
    }
    return monotonic;
}

}  // namespace

std::unique_ptr<FirstPaintReport> FirstPaintReport::fromEnvironment()
{
    const char* value = std::getenv("PELARIN_REPORT_FIRST_PAINT");
    if (!value || !*value) return nullptr;
    std::unique_ptr<FirstPaintReport> r(new FirstPaintReport(std::string(value) == "quit"));
    r->mark("main");
    return r;
}

FirstPaintReport::FirstPaintReport(bool quit) : quit_(quit), startNs_(processStartNs()) {}

void FirstPaintReport::mark(const char* name) { marks_.emplace_back(name, clockNs(CLOCK_MONOTONIC)); }

void FirstPaintReport::watch()
{
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (done_ || delivering_) {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) painted_ = true;
        return false;
    }
    // A window's expose or update request is where its widgets are painted
    // into the backing store and that is flushed to the screen: the event is
    // delivered here, and when a widget was painted inside it, the time after
    // it is the end of the first paint.
    const QEvent::Type type = event->type();
    if (!watched->isWindowType() || (type != QEvent::Expose && type != QEvent::UpdateRequest && type != QEvent::Paint))
        return false;
    painted_ = false;
    delivering_ = true;
    QCoreApplication::sendEvent(watched, event);
    delivering_ = false;
    if (painted_) report(clockNs(CLOCK_MONOTONIC));
    return true;
}

void FirstPaintReport::report(long long paintedNs)
{
    done_ = true;
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    auto ms = [this](long long ns) { return static_cast<double>(ns - startNs_) / 1e6; };
    std::string line = "PELARIN_FIRST_PAINT since_start_ms=" + std::to_string(ms(paintedNs));
    for (const auto& [name, ns] : marks_) line += " " + name + "_ms=" + std::to_string(ms(ns));
    // Processor time of all threads: less at the mercy of a busy machine than the wall clock.
    line += " cpu_ms=" + std::to_string(static_cast<double>(clockNs(CLOCK_PROCESS_CPUTIME_ID)) / 1e6);
    line += " monotonic_ns=" + std::to_string(paintedNs) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    if (quit_) QCoreApplication::quit();
}

}  // namespace pelarin::shell
