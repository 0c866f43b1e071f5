// panel-soak: the panel, on the offscreen platform, against dryer-sim's dryer
// model running faster than real time through start, drying, unloading,
// warnings and stop, over and over; an operator changes a setpoint every few
// seconds. Once a minute it notes memory, open files, the logs and the
// history; at the end it checks that no write stayed pending, that memory and
// open files stopped growing after the first minutes, and that the logs keep
// to their size rules. Not part of the test suite: `./run soak [MINUTES]`.

#include "child_process.h"
#include "link/command_table.h"
#include "link/field_table.h"
#include "logging/day_log.h"
#include "logging/graph_log.h"
#include "logging/short_log.h"
#include "platform/file_times.h"
#include "shell/panel_app.h"
#include "shell/panel_application.h"
#include "temp_dir.h"
#include "ui/message_box.h"
#include "warnings/shutdown_history.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace pelarin;
using namespace std::chrono_literals;

namespace {

// One row of the report. The two write figures are running totals since the start, not values for
// that minute.
struct Sample {
    int minute = 0;
    long rssKb = 0;
    long simRssKb = 0;
    long openFiles = 0;
    std::uintmax_t graphBytes = 0;
    std::size_t graphFiles = 0;
    std::uintmax_t shortBytes = 0;
    std::size_t shortFiles = 0;
    std::uintmax_t dayBytes = 0;
    std::size_t shutdowns = 0;
    long writes = 0;
    long longestWriteMs = 0;
};

// Finds a line such as "VmRSS:   1234 kB". The colon is part of the match, so a longer key with
// the same beginning is not taken; stol skips the blanks and stops before the unit. The result is
// -1 when the process or the key is not there.
long statusKb(const std::string& pid, const std::string& key)
{
    std::ifstream in("/proc/" + pid + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

long openFiles()
{
    // The listing itself holds one descriptor open while it is counted. That adds the same one to
    // each sample, so comparing samples still shows growth.
    long n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::pair<std::uintmax_t, std::size_t> folderSize(const std::filesystem::path& dir)
{
    std::uintmax_t bytes = 0;
    std::size_t files = 0;
    for (const auto& f : platform::listInCreationOrder(dir)) {
        bytes += f.size;
        ++files;
    }
    return {bytes, files};
}

// The dryer's day, one step every few seconds of model time, over and over.
const char* const kScenario[] {
    "start", "unload on", "warn 15 2", "warn clear", "unload off", "warn 3 5", "warn clear", "unload on",
    "stop", "unload off", "mode batch", "start", "warn 14 5", "warn clear", "stop", "mode continuous",
};

}  // namespace

int main(int argc, char** argv)
{
    int minutes = 60;
    int speed = 20;
    std::string report;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only when a value follows it; as the last argument it falls through to
        // the usage text and exit code 2.
        if (a == "--minutes" && i + 1 < argc) minutes = std::atoi(argv[++i]);
        else if (a == "--speed" && i + 1 < argc) speed = std::atoi(argv[++i]);
        else if (a == "--report" && i + 1 < argc) report = argv[++i];
        else {
            std::cerr << "Usage: panel-soak [--minutes N] [--speed N] [--report FILE]\n";
            return 2;
        }
    }
    // Qt picks its platform when the application object is made, so this has to come first. The
    // final 0 keeps a value already in the environment, which lets a run be shown on a real
    // screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    shell::PanelApplication qapp(argc, argv);

    test::TempDir dir;
    shell::ProgramOptions options;
    options.disk = dir / "disk";
    options.usb = dir / "usb";
    options.config = dir / "config";
    options.port = (dir / "tty").string();
    std::filesystem::create_directories(options.disk);
    test::ChildProcess sim("dryer-sim", {"--link", options.port, "--speed", std::to_string(speed), "--seed", "7"});
    // Simulator and panel share the path in options.port, so the panel is started only after the
    // simulator has reported that it is listening.
    if (!sim.waitForLine("listening", 10s)) {
        std::cerr << "panel-soak: dryer-sim did not start\n" << sim.output();
        return 1;
    }
    // Questions the panel asks are answered No, as an absent operator would.
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::No; });
    shell::PanelApp panel(options);
    panel.start(true, true);
    qapp.setAfterEvent([&panel] { panel.afterEvent(); });
    auto& state = panel.state();

    std::size_t step = 0;
    QTimer scenario;
    // The timer runs on real time whatever the model speed: 16 commands at 4 s each make a round
    // of 64 s, after which the index wraps to the start.
    scenario.callOnTimeout([&] { sim.writeStdin(std::string(kScenario[step++ % std::size(kScenario)]) + "\n"); });
    scenario.start(4000);

    // The operator: a setpoint every 7 s; each write must end on its echo.
    long writes = 0;
    long longestWriteMs = 0;
    long stuck = 0;
    QElapsedTimer writeAge;
    bool writing = false;
    int nextSetpoint = 170;
    QTimer echoWatch;
    // Looks every 50 ms whether the write is still pending, so a measured time can exceed the real
    // one by about that much.
    echoWatch.callOnTimeout([&] {
        if (!writing || link::isPending(state, link::CommandId::SetPlenumSetpoint1)) return;
        longestWriteMs = std::max(longestWriteMs, static_cast<long>(writeAge.elapsed()));
        writing = false;
    });
    echoWatch.start(50);
    QTimer operatorTimer;
    operatorTimer.callOnTimeout([&] {
        if (writing) {
            // Counts operator ticks, not writes. With ticks 7 s apart, a write is seen at an age
            // of about 28 s and passes, then at about 35 s and is counted. No new write is queued
            // meanwhile, so there is never more than one to time.
            if (writeAge.elapsed() > 30'000) ++stuck;
            return;
        }
        // Raised before use, so the first value written is 171; after 200 it returns to 170. Each
        // write therefore differs from the one before.
        nextSetpoint = nextSetpoint >= 200 ? 170 : nextSetpoint + 1;
        link::queueWrite(state, link::CommandId::SetPlenumSetpoint1, nextSetpoint);
        writeAge.start();
        writing = true;
        ++writes;
    });
    operatorTimer.start(7000);

    const platform::CePaths paths(options.disk, options.usb);
    const warnings::ShutdownHistory history(paths, platform::localNow);
    std::vector<Sample> samples;
    auto takeSample = [&](int minute) {
        Sample s;
        s.minute = minute;
        s.rssKb = statusKb("self", "VmRSS");
        s.simRssKb = statusKb(std::to_string(sim.pid()), "VmRSS");
        s.openFiles = openFiles();
        std::tie(s.graphBytes, s.graphFiles) = folderSize(options.disk / "GraphDataLog");
        std::tie(s.shortBytes, s.shortFiles) = folderSize(options.disk / "ShortTermDataLog");
        s.dayBytes = folderSize(options.disk / "DataLog").first;
        s.shutdowns = history.readRecords(warnings::SortOrder::ByTime).records.size();
        s.writes = writes;
        s.longestWriteMs = longestWriteMs;
        samples.push_back(s);
        std::cout << "minute " << minute << ": rss " << s.rssKb << " kB, sim rss " << s.simRssKb << " kB, fds " << s.openFiles
                  << ", graph " << s.graphBytes << " B in " << s.graphFiles << " file(s), short-term " << s.shortBytes
                  << " B in " << s.shortFiles << ", long-term " << s.dayBytes << " B, shutdowns " << s.shutdowns
                  << ", writes " << s.writes << " (longest " << s.longestWriteMs << " ms)" << std::endl;
    };
    int minute = 0;
    QTimer sampler;
    sampler.callOnTimeout([&] {
        takeSample(++minute);
        if (minute >= minutes) qapp.quit();
    });
    // Taken before the event loop runs, so that a sample's index in the vector equals its minute;
    // the choice of the settled sample below depends on this.
    takeSample(0);
    sampler.start(60'000);
    qapp.exec();
    // The hook refers to panel, which is declared after qapp and so destroyed before it; the hook
    // is removed while both still exist.
    qapp.setAfterEvent({});

    // The checks: counted after a settling time of a fifth of the run (at least a minute).
    std::vector<std::string> faults;
    // A run of 60 minutes settles at sample 12, and one of 3 minutes at sample 1. A one-minute run
    // compares its last sample with itself, so the growth checks need a longer run to mean
    // anything.
    const Sample& settled = samples[std::min<std::size_t>(samples.size() - 1, std::max(1, minutes / 5))];
    const Sample& last = samples.back();
    if (stuck > 0) faults.push_back("a write stayed pending over 30 s");
    // One write per 7 s with two to spare: 60 minutes give 3600 / 7 = 514, so at least 512. Slow
    // echoes show up here too, since a tick that finds a write pending queues none.
    if (last.writes < minutes * 60 / 7 - 2) faults.push_back("fewer writes than offered");
    if (last.rssKb > settled.rssKb + 4096) faults.push_back("memory grew by more than 4 MB after settling");
    if (last.openFiles > settled.openFiles) faults.push_back("open files grew after settling");
    if (last.graphFiles > logging::kGraphDirectoryLimit) faults.push_back("more graph files than the limit");
    // Whole records leave no remainder. The sizes are sums over all files of a folder, so this
    // tells that a record is cut but not in which file.
    if (last.graphBytes % logging::TrendRecord::kSize || last.shortBytes % logging::TrendRecord::kSize)
        faults.push_back("a log holds a cut record");
    if (last.dayBytes > logging::kDayLogCapacity) faults.push_back("the long-term log is over its capacity");
    if (last.shutdowns == 0) faults.push_back("no shutdown was recorded");

    std::ostringstream table;
    table << "| minute | panel RSS kB | sim RSS kB | open files | graph log B (files) | short-term B (files) | long-term B | shutdowns | writes (longest ms) |\n"
          << "|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& s : samples) {
        // Thins the table to about a dozen rows: 60 minutes print every fifth one, and runs under
        // 24 minutes print each. The last sample is always kept, as the checks are made on it.
        if (s.minute % std::max(1, minutes / 12) != 0 && &s != &samples.back()) continue;
        table << "| " << s.minute << " | " << s.rssKb << " | " << s.simRssKb << " | " << s.openFiles << " | " << s.graphBytes
              << " (" << s.graphFiles << ") | " << s.shortBytes << " (" << s.shortFiles << ") | " << s.dayBytes << " | "
              << s.shutdowns << " | " << s.writes << " (" << s.longestWriteMs << ") |\n";
    }
    std::cout << "\n" << table.str();
    if (!report.empty()) std::ofstream(report) << table.str();
    for (const auto& f : faults) std::cout << "FAULT: " << f << "\n";
    std::cout << (faults.empty() ? "soak passed" : "soak failed") << " after " << minutes << " minute(s) at model speed "
              << speed << "\n";
    return faults.empty() ? 0 : 1;
}
