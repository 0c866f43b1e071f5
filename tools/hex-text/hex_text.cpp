/*
 * Builds Intel HEX text: hexText cuts the data into pieces, hexRecord frames each one with its
 * checksum, and patternBytes supplies test data.
 */
#include "hex_text.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::hextext {

std::string hexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data)
{
    // The length field is one byte, so a record can carry at most 255 data bytes.
    std::vector<std::uint8_t> fields {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                                      static_cast<std::uint8_t>(address & 0xFF), type};
    fields.insert(fields.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const auto b : fields) sum = static_cast<std::uint8_t>(sum + b);
    // Makes all bytes of the record add up to 0 modulo 256: the end record sums to 1, so it closes
    // with FF.
    fields.push_back(static_cast<std::uint8_t>(0x100 - sum));
    std::string line = ":";
    for (const auto b : fields) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        line += two;
    }
    return line + "\r\n";
}

std::string hexText(std::span<const std::uint8_t> data, std::uint16_t base, std::size_t perRecord)
{
    std::string text;
    // `perRecord` must not be 0, or `at` would never advance.
    for (std::size_t at = 0; at < data.size(); at += perRecord) {
        const auto part = data.subspan(at, std::min(perRecord, data.size() - at));
        text += hexRecord(0x00, static_cast<std::uint16_t>(base + at), std::vector<std::uint8_t>(part.begin(), part.end()));
    }
    return text + hexRecord(0x01, 0, {});
}

std::vector<std::uint8_t> patternBytes(std::size_t count, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    // i * 7 alone repeats every 256 bytes; the second term shifts each block by 13, so with seed 1
    // byte 0 is 1 and byte 256 is 14.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256 * 13 + seed) & 0xFF);
    return bytes;
}

}  // namespace pelarin::hextext
