#pragma once
// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, no final XOR), computed with
// the two 256-entry byte tables. The check goes on the wire low byte first.

#include <cstddef>
#include <cstdint>

namespace pelarin::link {

std::uint16_t crc16(const std::uint8_t* data, std::size_t count);

// Computes the CRC over the first `count` bytes and stores it in the two bytes after them.
void appendCheck(std::uint8_t* buffer, std::size_t count);

// True when the two bytes after the first `count` bytes hold their CRC, low byte first.
bool verifyCheck(const std::uint8_t* buffer, std::size_t count);

}  // namespace pelarin::link
