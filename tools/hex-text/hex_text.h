#pragma once
// Intel HEX text from bytes, as the dryer's firmware files are written:
// upper-case digits, CRLF line ends, an end record. Made for the demo sets,
// the tests and the fuzz seeds; the loader only reads HEX.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelarin::hextext {

// One record with its checksum.
std::string hexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data);
// `data` from `base` on in data records of `perRecord` bytes (addresses wrap
// at 64 kB), then the end record.
std::string hexText(std::span<const std::uint8_t> data, std::uint16_t base = 0, std::size_t perRecord = 16);
// `count` bytes of a pattern that differs from block to block.
std::vector<std::uint8_t> patternBytes(std::size_t count, std::uint8_t seed = 1);

}  // namespace pelarin::hextext
