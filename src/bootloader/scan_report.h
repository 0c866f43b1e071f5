#pragma once
// The scan list's report of a scan answer: a header, then a line per node
// record with its versions, address, type and status.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelarin::bootloader {

inline constexpr std::size_t kScanRecordSize = 5;
inline constexpr std::size_t kScanRecordsExamined = 15;
inline constexpr std::size_t kScanRecordsOffset = 2;  // first record in the scan answer

// Status flags of a scan record.
inline constexpr std::uint8_t kStatusNothingToReport = 0x01;
inline constexpr std::uint8_t kStatusInvalidAddress = 0x02;
inline constexpr std::uint8_t kStatusConflictingAddress = 0x04;

struct ScanReport {
    std::vector<std::string> lines;
    std::bitset<16> present;  // by node address
};

// `records` holds the records back to back; the first 15 are examined, and
// an incomplete last one and records with an address outside 1-15 are ignored.
ScanReport buildScanReport(std::span<const std::uint8_t> records);

}  // namespace pelarin::bootloader
