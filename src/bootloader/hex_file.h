#pragma once
// Intel HEX text into the flat image a node's flash is written from, as
// toolchains write it: data records (00) at their full address, the upper
// address bits from extended segment (02) and extended linear (04) records,
// start-address records (03, 05) passed over. The image is the node's whole
// 64 KiB address space; data anywhere else refuses the file, so nothing is
// ever dropped or folded onto another address.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

// Addresses 0x0000 to 0xFFFF: 256 blocks of 256 bytes.
inline constexpr std::size_t kImageCapacity = 65536;
inline constexpr std::size_t kHexTextCapacity = 524288;  // a longer file is refused
inline constexpr std::size_t kHexWalkLimit = 262144;     // records are looked for this far

struct HexImage {
    std::array<std::uint8_t, kImageCapacity> bytes;
    std::size_t length = 0;  // ImageLength: one past the highest address written

    HexImage() { reset(); }
    void reset()
    {
        bytes.fill(0xFF);
        length = 0;
    }
};

enum class HexStatus {
    Converted,
    Unreadable,
    TooLarge,
    BadRecord,     // not hex digits where the record needs them, or cut off
    BadChecksum,
    UnknownType,   // a record type the image cannot be built from
    OutsideImage,  // data addressed beyond 0xFFFF
    NoEndRecord,   // the text ends (or the walk does) before the end record
    NoData,
};

struct HexResult {
    HexStatus status = HexStatus::Converted;
    std::size_t bytesRead = 0;
    std::size_t line = 0;          // line of the faulty record
    std::uint8_t recordType = 0;   // UnknownType: the type found
    std::uint32_t address = 0;     // OutsideImage: the first address beyond the image

    bool converted() const { return status == HexStatus::Converted; }
};

// Converts the text into `image`. Only a Converted result leaves data in the
// image; any other leaves it empty.
HexResult convertHex(std::string_view text, HexImage& image);

// Reads the whole file (refused when larger than the text buffer) and converts it.
HexResult LoadHexFile(const std::filesystem::path& path, HexImage& image);

// What the upload log says about a result beyond the count of bytes read;
// nothing for a clean conversion.
std::vector<std::string> hexResultLines(const HexResult& result);

}  // namespace pelarin::bootloader
