#pragma once
// The short-term data log under `\Hard Disk\ShortTermDataLog`: one
// TrendRecord every ShortLogSampleMinutes while the dryer unloads, in at most
// two files of 144 records; read back by the status chart.

#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace pelarin::logging {

inline constexpr std::string_view kShortLogFolder = "\\Hard Disk\\ShortTermDataLog";
inline constexpr std::string_view kShortLogPrefix = "DATA_LOG_24HR";
inline constexpr std::string_view kShortLogPattern = "DATA_LOG_24HR??_??_??_??_??_??.DAT";
inline constexpr std::uint64_t kShortLogRecordsPerFile = 144;
inline constexpr std::uint64_t kShortLogFileFull = kShortLogRecordsPerFile * TrendRecord::kSize;  // 2592
inline constexpr std::uint32_t kShortLogMaxRecords = 144;

// ShortLogRead's results besides a record count.
inline constexpr std::uint32_t kShortLogOpenFailed = 0x10000;
inline constexpr std::uint32_t kShortLogReadFailed = 0x10001;

// True when the record reached a file; false when it could not be written or
// three or more files stop the writing.
bool ShortLogAppend(const platform::CePaths& paths, const platform::LocalTime& now, const TrendRecord& record);

// Copies up to dest.size() of the newest records, oldest first, leaving out
// the `skip` newest; a block reaching past the oldest record is moved to start
// there. The number of records copied, 0 when there is no file (three or more
// files are deleted), or kShortLogOpenFailed / kShortLogReadFailed.
std::uint32_t ShortLogRead(const platform::CePaths& paths, std::span<TrendRecord> dest, std::uint32_t skip);

// Whole records in the first two files, at most 144.
std::uint32_t ShortLogRecordCount(const platform::CePaths& paths);

// Deletes the short-term files; true when none is left.
bool ShortLogClear(const platform::CePaths& paths);

}  // namespace pelarin::logging
