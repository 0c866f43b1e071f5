#pragma once
// Log files for the tests: a disk folder, files of chosen sizes (sparse where
// the content does not matter), records that carry their sequence number, and
// creation times that follow the order of creation.

#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"
#include "temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pelarin::logging::test {

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second);

// Creation times on ext4 advance in ticks of a few milliseconds; waiting a
// little between two files gives them distinct, ordered creation times.
void nextCreationTime();

// A file of `size` bytes, zero unless written; no data blocks are spent.
void makeSparse(const std::filesystem::path& file, std::uint64_t size);

// A TrendRecord carrying `sequence` in its incoming moisture (bytes 4-5) and
// grain temperature (bytes 0-1), stamped hh:mm from the sequence in minutes.
TrendRecord sequenceRecord(std::uint16_t sequence);

// Writes records first..last-1 (sequenceRecord(first + i)) at their places
// in `file`, which is made `totalRecords` long.
void writeSequence(const std::filesystem::path& file, std::uint64_t totalRecords, std::uint16_t first,
                   std::uint16_t last, std::uint64_t firstIndex);

std::vector<std::uint8_t> readAll(const std::filesystem::path& file);
std::uint64_t sizeOf(const std::filesystem::path& file);
std::vector<std::string> namesIn(const std::filesystem::path& dir);  // sorted by name

// A disk folder and a USB folder (not created: the drive is absent).
struct LogDisk {
    pelarin::test::TempDir root;
    std::filesystem::path disk = root / "disk";
    std::filesystem::path usb = root / "usb";
    platform::CePaths paths {disk, usb};

    LogDisk();
    std::filesystem::path graphDir() const { return disk / "GraphDataLog"; }
    std::filesystem::path shortDir() const { return disk / "ShortTermDataLog"; }
    std::filesystem::path dayLog() const { return disk / "DataLog" / "LongTermDataLog.dat"; }
};

}  // namespace pelarin::logging::test
