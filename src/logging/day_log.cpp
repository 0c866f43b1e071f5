/*
 * Keeps a size-limited log of fixed-size records, reports how full it is, and moves it to a USB
 * drive. Appending measures the file first and refuses once it is full. The copy is written to a
 * new file and read back against the log. Its DayLogCopy result must then be handed to
 * DayLogDeleteAfterCopy(), which checks log and copy again before the log is removed.
 */
#include "logging/day_log.h"

#include "logging/log_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <system_error>

namespace pelarin::logging {

namespace fs = std::filesystem;

static constexpr std::string_view kUsbFolder = "\\Hard Disk2\\";
static constexpr std::string_view kUsbCopyPrefix = "LongTermDataLog";

int dayLogUsedPercent(std::uint64_t size)
{
    // Keeps the unsigned subtraction below from wrapping. The percentage is cut, not rounded, so
    // 99.9 gives 99.
    if (size >= kDayLogCapacity) return 100;
    const double free = static_cast<double>(kDayLogCapacity - size);
    return static_cast<int>(100.0 - free / static_cast<double>(kDayLogCapacity) * 100.0);
}

static LogFile openDayLog(const platform::CePaths& paths)
{
    const auto file = paths.map(kDayLogFile);
    if (!file) return {};
    std::error_code ec;
    // The error is ignored because a missing folder shows up as a failed open. Callers notice that
    // through an empty size().
    fs::create_directories(file->parent_path(), ec);
    return LogFile::openOrCreate(*file, true);
}

DayLogResult DayLogAppend(const platform::CePaths& paths, const DayLogRecord& record, bool wasUnloading,
                          int& usedPercent)
{
    auto file = openDayLog(paths);
    const auto size = file.size();
    if (!size) return DayLogResult::OpenFailed;
    // Set before the refusals below, so the caller gets the fill level even when nothing is
    // appended; after OpenFailed it is unchanged.
    usedPercent = dayLogUsedPercent(*size);
    if (usedPercent >= 100) return DayLogResult::Full;
    if (!wasUnloading) return DayLogResult::NotUnloading;
    return file.appendRecord(record.bytes) ? DayLogResult::Appended : DayLogResult::WriteFailed;
}

int DayLogRefreshUsedPercent(const platform::CePaths& paths)
{
    const auto size = openDayLog(paths).size();
    // A log that cannot be opened counts as full.
    return size ? dayLogUsedPercent(*size) : 100;
}

bool DayLogDelete(const platform::CePaths& paths)
{
    const auto file = paths.map(kDayLogFile);
    if (!file) return false;
    std::error_code ec;
    fs::remove(*file, ec);
    // A log that was already absent counts as deleted, since remove() reports no error for it.
    return !ec && !fs::exists(*file, ec);
}

std::string dayLogCopyName(const platform::LocalTime& now) { return timestampedName(kUsbCopyPrefix, now); }

// Writes the first `length` bytes of `source` into `out` and makes them durable.
static bool copyInto(const LogFile& source, LogFile& out, std::uint64_t length)
{
    std::array<std::uint8_t, 64 * 1024> chunk {};
    for (std::uint64_t done = 0; done < length;) {
        // The last chunk may be shorter: 100000 bytes go as 65536 and then 34464.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - done));
        const auto part = std::span(chunk).first(n);
        if (!source.readAt(done, part) || !out.writeAt(done, part)) return false;
        done += n;
    }
    return out.sync();
}

static bool holdsExactly(const fs::path& source, const fs::path& copy, std::uint64_t length)
{
    std::error_code ec;
    return fs::file_size(copy, ec) == length && !ec && sameLeadingBytes(source, copy, length);
}

DayLogCopy DayLogCopyToUsb(const platform::CePaths& paths, const platform::LocalTime& now)
{
    DayLogCopy copy;
    if (!paths.usbPresent()) {
        copy.result = UsbCopyResult::NoDrive;
        return copy;
    }
    copy.shortName = dayLogCopyName(now);
    const auto source = paths.map(kDayLogFile);
    const auto target = paths.map(std::string(kUsbFolder) + copy.shortName);
    if (!source || !target) return copy;
    copy.target = *target;

    const auto log = LogFile::openForReading(*source);
    const auto size = log.size();
    if (!size) return copy;
    copy.sourceSize = *size;
    copy.copiedBytes = *size - *size % DayLogRecord::kSize;  // a torn tail is no record

    bool written = false;
    {
        // The inner scope destroys `out` before the copy is compared or removed.
        auto out = LogFile::createNew(*target);
        if (!out.isOpen()) return copy;  // a file of that name is there already: left alone
        written = copyInto(log, out, copy.copiedBytes);
    }
    if (written && holdsExactly(*source, *target, copy.copiedBytes)) {
        copy.result = UsbCopyResult::Copied;
        return copy;
    }
    std::error_code ec;
    // Reached only after createNew() succeeded, so this removes the failed copy and not an older
    // file.
    fs::remove(*target, ec);
    return copy;
}

DeleteAfterCopy DayLogDeleteAfterCopy(const platform::CePaths& paths, const DayLogCopy& copy)
{
    const auto source = paths.map(kDayLogFile);
    if (!source || copy.result != UsbCopyResult::Copied) return DeleteAfterCopy::CopyUnreadable;
    std::error_code ec;
    const auto size = fs::file_size(*source, ec);
    // Compared with the full size, torn tail included; any growth since the copy keeps the log.
    if (ec || size != copy.sourceSize) return DeleteAfterCopy::LogChanged;
    if (!holdsExactly(*source, copy.target, copy.copiedBytes)) return DeleteAfterCopy::CopyUnreadable;
    return DayLogDelete(paths) ? DeleteAfterCopy::Deleted : DeleteAfterCopy::DeleteFailed;
}

}  // namespace pelarin::logging
