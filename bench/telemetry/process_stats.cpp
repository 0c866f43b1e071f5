/*
 * Reads CPU times and thread names from /proc. A process and a single thread have stat files of
 * the same layout, so one parser serves both /proc/PID/stat and /proc/PID/task/TID/stat. Nothing
 * is kept between calls: the figures are totals since the start, and a caller takes one twice and
 * subtracts.
 */
#include "process_stats.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pelarin::bench {

namespace {

double ticksOf(const std::filesystem::path& statFile)
{
    std::ifstream in(statFile);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    // A stat file that cannot be read leaves the line empty, so a thread that has ended counts as
    // 0.
    if (close == std::string::npos) return 0;
    // The fields after the name (which may hold blanks) start after its ')'.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    // Ticks to seconds: at 100 ticks a second, 250 user and 50 system ticks give 3.0.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string nameOf(const std::filesystem::path& task)
{
    std::ifstream in(task / "comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

double processCpuSeconds(int pid) { return ticksOf("/proc/" + std::to_string(pid) + "/stat"); }

double threadsCpuSeconds(int pid, const std::function<bool(const std::string&)>& select)
{
    double total = 0;
    std::error_code ec;
    // With an error code the iterator starts out empty when the directory cannot be opened, where
    // it would otherwise throw; the total is then 0.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        if (select(nameOf(task.path()))) total += ticksOf(task.path() / "stat");
    return total;
}

std::string threadNames(int pid)
{
    std::string names;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        names += (names.empty() ? "" : ",") + nameOf(task.path());
    return names;
}

}  // namespace pelarin::bench
