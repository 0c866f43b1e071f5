/*
 * Keeps the graph log in rotating files and finds where the next record goes. An append picks the
 * current file afresh, opens it, writes and closes it again, so no state is held between calls.
 * Scanning only reads the folder, while picking a file may create the folder and remove old files.
 */
#include "logging/graph_log.h"

#include <system_error>

namespace pelarin::logging {

namespace fs = std::filesystem;

static std::optional<fs::path> graphFolder(const platform::CePaths& paths, bool create)
{
    auto dir = paths.map(kGraphLogFolder);
    if (!dir) return std::nullopt;
    std::error_code ec;
    // The error is not reported here: without the folder, opening the file fails later.
    if (create) fs::create_directories(*dir, ec);
    return dir;
}

static std::vector<LogFileEntry> allGraphFiles(const fs::path& dir)
{
    return scanLogFolder(dir, kGraphLogPattern, TrendRecord::kSize);
}

GraphLogDirectory GraphLogScan(const platform::CePaths& paths)
{
    const auto dir = graphFolder(paths, false);
    if (!dir) return {};
    auto entries = allGraphFiles(*dir);
    // Keeping a third entry lets the caller see that there are more than two files.
    if (entries.size() > kGraphDirectoryLimit) entries.resize(kGraphDirectoryLimit);
    return entries;
}

std::optional<fs::path> GraphLogCreateFile(const platform::CePaths& paths, const platform::LocalTime& now)
{
    const auto dir = graphFolder(paths, true);
    if (!dir) return std::nullopt;
    const fs::path file = *dir / timestampedName(kGraphLogPrefix, now);
    // This handle only creates the file and closes at once; GraphLogOpenCurrent opens the durable
    // one.
    if (!LogFile::openOrCreate(file, false).isOpen()) return std::nullopt;
    return file;
}

static bool isFull(const LogFileEntry& entry) { return entry.size >= kGraphFileFull; }

static void removeFile(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

// Normal operation leaves one file, or one full file and the one being
// filled. More than two (copied in, or left by a failed delete) would make
// every record start a file of its own, so the oldest beyond two go first.
static std::optional<fs::path> chooseCurrent(const platform::CePaths& paths, const platform::LocalTime& now)
{
    const auto dir = graphFolder(paths, true);
    if (!dir) return std::nullopt;
    auto files = allGraphFiles(*dir);
    // Uses the uncut list, oldest first. An entry leaves it even if its file could not be removed,
    // so the loop ends.
    while (files.size() > 2) {
        removeFile(files.front().path);
        files.erase(files.begin());
    }
    if (files.size() == 1 && !isFull(files[0])) return files[0].path;
    if (files.size() == 2) {
        if (!isFull(files[0]) || !isFull(files[1])) return files[1].path;
        removeFile(files[0].path);
    }
    // Reached with no file, with one full file, or after the older of two full files was removed.
    // A full file that remains keeps the preceding 24 hours of records.
    return GraphLogCreateFile(paths, now);
}

LogFile GraphLogOpenCurrent(const platform::CePaths& paths, const platform::LocalTime& now)
{
    const auto file = chooseCurrent(paths, now);
    if (!file) return {};
    return LogFile::openOrCreate(*file, true);
}

bool GraphLogAppend(const platform::CePaths& paths, const platform::LocalTime& now, const TrendRecord& record)
{
    auto file = GraphLogOpenCurrent(paths, now);
    return file.isOpen() && file.appendRecord(record.bytes);
}

}  // namespace pelarin::logging
