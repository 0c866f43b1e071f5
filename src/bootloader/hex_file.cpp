/*
 * Turns Intel HEX text into a memory image. LoadHexFile reads a bounded amount of text and hands
 * it to convertHex, which looks for records, has readRecord decode and check each one it meets,
 * and passes data records to store. The image is reset at the start and again by refuse, so a
 * refused file leaves no partial data behind. Conversion succeeds only at an end record, and only
 * if some data was stored before it. hexResultLines puts the outcome into words.
 */
#include "bootloader/hex_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace pelarin::bootloader {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// `data` has room for 255 bytes, the most a one-byte count can ask for, so the loop in readRecord
// cannot run past it.
struct Record {
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    std::array<std::uint8_t, 255> data {};
    std::size_t end = 0;  // text position after the checksum
};

// Reads the byte pairs of one record after its ':'; every byte, the checksum
// included, adds up to 0 in a sound record.
class RecordReader {
public:
    RecordReader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    // Takes two hex digits, high one first. On failure neither `out`, the sum nor the position has
    // changed.
    bool byte(std::uint8_t& out)
    {
        if (pos_ + 2 > text_.size()) return false;
        const int hi = hexDigit(text_[pos_]);
        const int lo = hexDigit(text_[pos_ + 1]);
        if (hi < 0 || lo < 0) return false;
        out = static_cast<std::uint8_t>(hi << 4 | lo);
        sum_ = static_cast<std::uint8_t>(sum_ + out);
        pos_ += 2;
        return true;
    }
    std::uint8_t sum() const { return sum_; }
    std::size_t pos() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_;
    std::uint8_t sum_ = 0;
};

// `pos` is the character after the ':'. For ":0100000041BE" the bytes 01 00 00 00 41 BE add up to
// 0x100, which is 0 in the 8-bit sum, so the record is sound and holds the single byte 0x41 for
// address 0.
HexStatus readRecord(std::string_view text, std::size_t pos, Record& record)
{
    RecordReader in(text, pos);
    std::uint8_t hi = 0, lo = 0, checksum = 0;
    if (!in.byte(record.count) || !in.byte(hi) || !in.byte(lo) || !in.byte(record.type)) return HexStatus::BadRecord;
    record.address = static_cast<std::uint16_t>(hi << 8 | lo);
    for (std::size_t i = 0; i < record.count; ++i) {
        if (!in.byte(record.data[i])) return HexStatus::BadRecord;
    }
    if (!in.byte(checksum)) return HexStatus::BadRecord;
    if (in.sum() != 0) return HexStatus::BadChecksum;
    record.end = in.pos();
    return HexStatus::Converted;
}

// Record types.
constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kSegmentBase = 0x02;
constexpr std::uint8_t kSegmentStart = 0x03;
constexpr std::uint8_t kLinearBase = 0x04;
constexpr std::uint8_t kLinearStart = 0x05;

// Stores a data record at base + its address; false, with the first address
// beyond the image, when any of its bytes falls outside.
bool store(const Record& record, std::uint32_t base, HexImage& image, std::uint32_t& outside)
{
    // Added in 64 bits: at base 0xFFFF0000 and address 0xFFFF, adding the count would wrap in 32
    // bits to a small number and pass the check below.
    const std::uint64_t first = std::uint64_t {base} + record.address;
    if (record.count > 0 && first + record.count > kImageCapacity) {
        // A record that starts inside the image but runs over its end reports the capacity, the
        // first address that does not fit; one that starts outside reports its own start.
        outside = static_cast<std::uint32_t>(std::max<std::uint64_t>(first, kImageCapacity));
        return false;
    }
    for (std::size_t i = 0; i < record.count; ++i) image.bytes[first + i] = record.data[i];
    // `length` is the end of the highest data stored, not a count of bytes: records may come in
    // any order and leave gaps. Where records overlap, the later one wins.
    if (record.count > 0) image.length = std::max<std::size_t>(image.length, first + record.count);
    return true;
}

// `result` comes in as a copy and keeps the line, address or record type already noted in it,
// which hexResultLines needs for its text.
HexResult refuse(HexResult result, HexStatus status, HexImage& image)
{
    image.reset();
    result.status = status;
    return result;
}

}  // namespace

HexResult convertHex(std::string_view text, HexImage& image)
{
    image.reset();
    HexResult result;
    result.bytesRead = text.size();
    // The limit applies to where a record may start. readRecord gets the whole text, so a record
    // begun just before the limit is still read to its end.
    const std::size_t limit = std::min(text.size(), kHexWalkLimit);
    std::size_t line = 1;
    std::uint32_t base = 0;  // upper address bits from the last 02 or 04 record
    for (std::size_t pos = 0; pos < limit; ++pos) {
        if (text[pos] == '\n') ++line;
        // Anything between records is passed over, line breaks and stray text alike.
        if (text[pos] != ':') continue;
        Record record;
        result.line = line;
        if (const HexStatus status = readRecord(text, pos + 1, record); status != HexStatus::Converted)
            return refuse(result, status, image);
        switch (record.type) {
        case kData:
            if (!store(record, base, image, result.address)) return refuse(result, HexStatus::OutsideImage, image);
            break;
        case kEnd:
            result.line = 0;
            // Text after the end record is not looked at.
            return image.length == 0 ? refuse(result, HexStatus::NoData, image) : result;
        case kSegmentBase:
        case kLinearBase: {
            if (record.count != 2) return refuse(result, HexStatus::BadRecord, image);
            const std::uint32_t value = std::uint32_t {record.data[0]} << 8 | record.data[1];
            // Both kinds replace the base rather than add to it. The value 0x1000 gives 0x10000 in
            // a segment record (times 16) and 0x10000000 in a linear one (upper 16 bits).
            base = record.type == kSegmentBase ? value << 4 : value << 16;
            break;
        }
        case kSegmentStart:
        case kLinearStart: break;  // where a program starts, not what it holds
        default: result.recordType = record.type; return refuse(result, HexStatus::UnknownType, image);
        }
        // The loop's ++pos then lands on the character right after the checksum, so a line break
        // there is still counted.
        pos = record.end - 1;
    }
    result.line = 0;
    return refuse(result, HexStatus::NoEndRecord, image);
}

HexResult LoadHexFile(const std::filesystem::path& path, HexImage& image)
{
    image.reset();
    HexResult result;
    std::error_code ec;
    std::ifstream in;
    // The error code overload does not throw; a missing path or a directory leaves the stream
    // closed and ends as Unreadable.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) return refuse(result, HexStatus::Unreadable, image);
    // One byte more than the buffer holds tells a file that does not fit.
    std::string text(kHexTextCapacity + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail, which is the normal case here, so only bad
    // counts as a read error.
    if (in.bad()) return refuse(result, HexStatus::Unreadable, image);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kHexTextCapacity) return refuse(result, HexStatus::TooLarge, image);
    text.resize(got);
    return convertHex(text, image);
}

// The size limits are written out in these texts and must be kept in step with the constants the
// checks use. A converted file gives no lines.
std::vector<std::string> hexResultLines(const HexResult& result)
{
    const std::string line = std::to_string(result.line);
    char number[16];
    switch (result.status) {
    case HexStatus::Converted: return {};
    case HexStatus::Unreadable: return {" >> File could not be read."};
    case HexStatus::TooLarge: return {" >> File is larger than 524288 bytes; not converted."};
    case HexStatus::BadRecord:
        return {" >> Line " + line + " is not a whole HEX record (cut off, or not a hex digit where one belongs); not converted."};
    case HexStatus::BadChecksum: return {" >> Line " + line + " fails its record checksum; not converted."};
    case HexStatus::UnknownType:
        std::snprintf(number, sizeof number, "%02X", result.recordType);
        return {" >> Line " + line + " is a record of type " + number + ", which is no data, address or end; not converted."};
    case HexStatus::OutsideImage:
        std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(result.address));
        return {" >> Line " + line + " puts data at " + number +
                ", outside the node's 64 KiB (0x0000-0xFFFF); not converted."};
    case HexStatus::NoEndRecord:
        return {" >> No end record in the first 262144 characters (file cut off?); not converted."};
    case HexStatus::NoData: return {" >> File holds no data for the image; not converted."};
    }
    return {};
}

}  // namespace pelarin::bootloader
