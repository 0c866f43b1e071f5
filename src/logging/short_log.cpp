/*
 * Keeps a rolling run of trend records in two files. Nothing is remembered between calls: each one
 * scans the folder again and decides from the number of files and their whole-record sizes.
 * Appending fills the file that has room, and once both are full drops the older for a new one, so
 * a full file of history remains. Reading joins the two files into one sequence. Three files are
 * more than the appends ever want: they block writing until a read deletes them.
 */
#include "logging/short_log.h"

#include "logging/log_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace pelarin::logging {

namespace fs = std::filesystem;

namespace {

// Three entries are enough to tell that there are too many, so the rest are cut off.
constexpr std::size_t kScanLimit = 3;

std::vector<LogFileEntry> scanShortLog(const platform::CePaths& paths)
{
    const auto dir = paths.map(kShortLogFolder);
    if (!dir) return {};
    auto entries = scanLogFolder(*dir, kShortLogPattern, TrendRecord::kSize);
    if (entries.size() > kScanLimit) entries.resize(kScanLimit);
    return entries;
}

// Errors are dropped here; ShortLogClear scans again to learn whether the files are really gone.
void removeFile(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

std::optional<fs::path> newFile(const platform::CePaths& paths, const platform::LocalTime& now)
{
    const auto dir = paths.map(kShortLogFolder);
    if (!dir) return std::nullopt;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    return *dir / timestampedName(kShortLogPrefix, now);
}

// 143 records are 2574 bytes and leave room for one more; 144 are 2592 and full.
bool hasRoom(const LogFileEntry& entry) { return entry.size < kShortLogFileFull; }

std::optional<fs::path> chooseTarget(const platform::CePaths& paths, const platform::LocalTime& now,
                                     const std::vector<LogFileEntry>& files)
{
    switch (files.size()) {
    case 0: return newFile(paths, now);
    case 1: return hasRoom(files[0]) ? files[0].path : newFile(paths, now);
    case 2:
        if (hasRoom(files[0])) return files[0].path;
        if (hasRoom(files[1])) return files[1].path;
        // If this deletion fails, the new file becomes the third and the next append is refused.
        removeFile(files[0].path);
        return newFile(paths, now);
    default: return std::nullopt;  // the next read deletes them
    }
}

}  // namespace

bool ShortLogAppend(const platform::CePaths& paths, const platform::LocalTime& now, const TrendRecord& record)
{
    const auto target = chooseTarget(paths, now, scanShortLog(paths));
    if (!target) return false;
    auto file = LogFile::openOrCreate(*target, true);
    return file.isOpen() && file.appendRecord(record.bytes);
}

std::uint32_t ShortLogRead(const platform::CePaths& paths, std::span<TrendRecord> dest, std::uint32_t skip)
{
    const auto files = scanShortLog(paths);
    if (files.empty()) return 0;
    if (files.size() > 2) {
        // The list holds the three oldest at most, so a fourth file outlives this call.
        for (const auto& file : files) removeFile(file.path);
        return 0;
    }
    // The older file followed by the newer one is one run of records.
    const std::uint64_t total = totalSize(files) / TrendRecord::kSize;
    const std::uint64_t wanted = std::min<std::uint64_t>(dest.size(), total);
    // Limits the skip so that a full block still fits: with 200 records, 8 wanted and a skip of
    // 195, 192 are left out and the oldest 8 are read.
    const std::uint64_t leftOut = std::min<std::uint64_t>(skip, total - wanted);
    // Read into a buffer first, so `dest` stays untouched when a read fails.
    std::vector<std::uint8_t> bytes(wanted * TrendRecord::kSize);
    switch (readSequenceTail(files, leftOut * TrendRecord::kSize, bytes)) {
    case SequenceRead::OpenFailed: return kShortLogOpenFailed;
    case SequenceRead::ReadFailed: return kShortLogReadFailed;
    case SequenceRead::Complete: break;
    }
    for (std::size_t i = 0; i < wanted; ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * TrendRecord::kSize), TrendRecord::kSize,
                    dest[i].bytes.begin());
    return static_cast<std::uint32_t>(wanted);
}

std::uint32_t ShortLogRecordCount(const platform::CePaths& paths)
{
    auto files = scanShortLog(paths);
    // Only counts: unlike ShortLogRead, it leaves surplus files in place.
    if (files.size() > 2) files.resize(2);
    const std::uint64_t records = totalSize(files) / TrendRecord::kSize;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(records, kShortLogMaxRecords));
}

bool ShortLogClear(const platform::CePaths& paths)
{
    const auto dir = paths.map(kShortLogFolder);
    if (!dir) return false;
    // Scans without the limit of three, so that surplus files are deleted too.
    for (const auto& file : scanLogFolder(*dir, kShortLogPattern, TrendRecord::kSize)) removeFile(file.path);
    return scanLogFolder(*dir, kShortLogPattern, TrendRecord::kSize).empty();
}

}  // namespace pelarin::logging
