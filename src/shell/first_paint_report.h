#pragma once
// Start-up timing for the benchmark (bench_startup): with
// PELARIN_REPORT_FIRST_PAINT set, PelarinDryer writes one line to standard
// error once its main window has been painted and flushed for the first time:
//
//   PELARIN_FIRST_PAINT since_start_ms=… main_ms=… application_ms=… instance_ms=… started_ms=… cpu_ms=… monotonic_ns=…
//
// The *_ms figures count from the kernel's start time of the process (so exec
// and dynamic loading are included; that start time has clock-tick
// resolution); cpu_ms is the processor time of all its threads; monotonic_ns is CLOCK_MONOTONIC at the end of the paint, for a
// parent that took its own reading before it started the program. With the
// value "quit" the program then ends as on a TERM.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

namespace pelarin::shell {

class FirstPaintReport : public QObject {
public:
    // Null unless PELARIN_REPORT_FIRST_PAINT is set; takes the "main" mark.
    static std::unique_ptr<FirstPaintReport> fromEnvironment();

    // Notes a start-up step under `name` (letters and underscores).
    void mark(const char* name);
    // Watches the application's windows from now on; call before the main window is shown.
    void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(bool quit);
    void report(long long paintedNs);

    bool quit_ = false;
    bool painted_ = false;   // a widget was painted inside the event being delivered
    bool delivering_ = false;
    bool done_ = false;
    long long startNs_ = 0;  // the process's start on CLOCK_MONOTONIC
    std::vector<std::pair<std::string, long long>> marks_;
};

}  // namespace pelarin::shell
