#pragma once
// The 24-hour graph log: one TrendRecord every 10 seconds while the dryer
// unloads, in files of 24 hours under `\Hard Disk\GraphDataLog`. The newest
// file is decided by creation time and size, never by name, so a changed
// panel clock does not change where records go.

#include "logging/log_file.h"
#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pelarin::logging {

inline constexpr std::string_view kGraphLogFolder = "\\Hard Disk\\GraphDataLog";
inline constexpr std::string_view kGraphLogPrefix = "GRAPH_DATA_LOG_24HR";
inline constexpr std::string_view kGraphLogPattern = "GRAPH_DATA_LOG_24HR??_??_??_??_??_??.DAT";
inline constexpr std::uint64_t kGraphHourBytes = 360 * TrendRecord::kSize;  // 6480
inline constexpr std::uint64_t kGraphFileFull = 24 * kGraphHourBytes;         // 155520
inline constexpr std::size_t kGraphDirectoryLimit = 3;
inline constexpr int kGraphSampleSeconds = 10;

// Up to three files, oldest first; sizes in whole records.
using GraphLogDirectory = std::vector<LogFileEntry>;

GraphLogDirectory GraphLogScan(const platform::CePaths& paths);

// Creates the folder when missing and the file named from `now` (an existing
// file of that name is kept); its full path, or empty when it failed.
std::optional<std::filesystem::path> GraphLogCreateFile(const platform::CePaths& paths, const platform::LocalTime& now);

// Chooses the file the next record goes to, rotating when the newest is full,
// and opens it for durable appends; not open when that failed.
LogFile GraphLogOpenCurrent(const platform::CePaths& paths, const platform::LocalTime& now);

// True when the whole record reached the current file.
bool GraphLogAppend(const platform::CePaths& paths, const platform::LocalTime& now, const TrendRecord& record);

}  // namespace pelarin::logging
