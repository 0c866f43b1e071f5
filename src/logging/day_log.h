#pragma once
// The long-term data log `\Hard Disk\DataLog\LongTermDataLog.dat`: one
// DayLogRecord every 12 seconds while the dryer unloads and the logger is on,
// up to 5 MB; and its copy to the USB drive.

#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelarin::logging {

inline constexpr std::string_view kDayLogFile = "\\Hard Disk\\DataLog\\LongTermDataLog.dat";
inline constexpr std::uint64_t kDayLogCapacity = 5242880;
inline constexpr int kDayLogWarnAbovePercent = 70;
inline constexpr std::uint32_t kDayLogSampleTicks = 12;

enum class DayLogResult {
    Appended = 0,
    NotUnloading = 1,  // the dryer was not unloading on the previous tick
    OpenFailed = 2,    // the used percentage is left as it was
    WriteFailed = 3,   // opened, but the record did not reach the file
    Full = 4,          // 100 percent used
};

// Used space of a long-term file of `size` bytes, in whole percent.
int dayLogUsedPercent(std::uint64_t size);

// Opens the file (creating folder and file as needed), puts its used
// percentage into `usedPercent` and appends the record when there is room and
// the dryer was unloading.
DayLogResult DayLogAppend(const platform::CePaths& paths, const DayLogRecord& record, bool wasUnloading,
                          int& usedPercent);

// With the logger off: the used percentage, creating the file when missing;
// 100 when it cannot be opened.
int DayLogRefreshUsedPercent(const platform::CePaths& paths);

// Deletes the long-term file; true when no file is left (also when there
// was none).
bool DayLogDelete(const platform::CePaths& paths);

enum class UsbCopyResult { NoDrive, Failed, Copied };

struct DayLogCopy {
    UsbCopyResult result = UsbCopyResult::Failed;
    std::string shortName;             // "LongTermDataLog" + date + time + ".DAT"
    std::filesystem::path target;      // the copy on the drive
    std::uint64_t sourceSize = 0;      // the long-term file's size when it was copied
    std::uint64_t copiedBytes = 0;     // its whole records, all copied
};

// "LongTermDataLog" + the date "yy'_'MM'_'dd'_'" + the time "HH'_'mm'_'ss" + ".DAT".
std::string dayLogCopyName(const platform::LocalTime& now);

// Copies the whole records of the long-term file to `\Hard Disk2\` under
// dayLogCopyName(now), never over an existing file, and reads the copy back
// from the drive: Copied only when it is byte for byte the log. A failed copy
// leaves nothing behind.
DayLogCopy DayLogCopyToUsb(const platform::CePaths& paths, const platform::LocalTime& now);

enum class DeleteAfterCopy {
    Deleted,
    LogChanged,      // records came after the copy: they would be lost
    CopyUnreadable,  // the copy on the drive is gone or no longer the log
    DeleteFailed,
};

// Deletes the long-term file after `copy`, but only while the file is still
// exactly what the drive holds.
DeleteAfterCopy DayLogDeleteAfterCopy(const platform::CePaths& paths, const DayLogCopy& copy);

}  // namespace pelarin::logging
