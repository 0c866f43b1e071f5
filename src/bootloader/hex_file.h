#pragma once
// Intel HEX text into the flat image a node's flash is written from. Every
// record address is the 16-bit address of its record (no extended
// addressing); only '0'-'9' and upper-case 'A'-'F' are hex digits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

inline constexpr std::size_t kImageCapacity = 65535;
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
    BadRecord,    // not hex digits where the record needs them, or cut off
    BadChecksum,
    NoEndRecord,  // the text ends (or the walk does) before the end record
    NoData,
};

struct HexResult {
    HexStatus status = HexStatus::Converted;
    std::size_t bytesRead = 0;
    std::size_t droppedBytes = 0;  // data addressed beyond the image
    std::size_t line = 0;          // line of the faulty record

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
