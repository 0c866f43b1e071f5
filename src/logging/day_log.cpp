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
    if (size >= kDayLogCapacity) return 100;
    const double free = static_cast<double>(kDayLogCapacity - size);
    return static_cast<int>(100.0 - free / static_cast<double>(kDayLogCapacity) * 100.0);
}

static LogFile openDayLog(const platform::CePaths& paths)
{
    const auto file = paths.map(kDayLogFile);
    if (!file) return {};
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    return LogFile::openOrCreate(*file, true);
}

DayLogResult DayLogAppend(const platform::CePaths& paths, const DayLogRecord& record, bool wasUnloading,
                          int& usedPercent)
{
    auto file = openDayLog(paths);
    const auto size = file.size();
    if (!size) return DayLogResult::OpenFailed;
    usedPercent = dayLogUsedPercent(*size);
    if (usedPercent >= 100) return DayLogResult::Full;
    if (!wasUnloading) return DayLogResult::NotUnloading;
    return file.appendRecord(record.bytes) ? DayLogResult::Appended : DayLogResult::WriteFailed;
}

int DayLogRefreshUsedPercent(const platform::CePaths& paths)
{
    const auto size = openDayLog(paths).size();
    return size ? dayLogUsedPercent(*size) : 100;
}

bool DayLogDelete(const platform::CePaths& paths)
{
    const auto file = paths.map(kDayLogFile);
    std::error_code ec;
    return file && fs::remove(*file, ec);
}

// Copies the whole records of `source` into the new file `target`; never
// replaces an existing file and leaves no partial copy behind.
static bool copyNew(const fs::path& source, const fs::path& target)
{
    const auto log = LogFile::openForReading(source);
    const auto size = log.size();
    if (!size) return false;
    const std::uint64_t whole = *size - *size % DayLogRecord::kSize;
    auto out = LogFile::createNew(target);
    if (!out.isOpen()) return false;

    std::array<std::uint8_t, 64 * 1024> chunk {};
    bool ok = true;
    for (std::uint64_t done = 0; ok && done < whole;) {
        const auto length = std::min<std::uint64_t>(chunk.size(), whole - done);
        const auto part = std::span(chunk).first(static_cast<std::size_t>(length));
        ok = log.readAt(done, part) && out.writeAt(done, part);
        done += part.size();
    }
    if (ok && out.sync()) return true;
    std::error_code ec;
    fs::remove(target, ec);
    return false;
}

DayLogCopy DayLogCopyToUsb(const platform::CePaths& paths, const platform::LocalTime& now)
{
    DayLogCopy copy;
    if (!paths.usbPresent()) {
        copy.result = UsbCopyResult::NoDrive;
        return copy;
    }
    copy.shortName = timestampedName(kUsbCopyPrefix, now);
    const auto source = paths.map(kDayLogFile);
    const auto target = paths.map(std::string(kUsbFolder) + copy.shortName);
    const bool copied = source && target && copyNew(*source, *target);
    copy.result = copied ? UsbCopyResult::Copied : UsbCopyResult::Failed;
    return copy;
}

}  // namespace pelarin::logging
