#include "bootloader/hex_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace pelarin::bootloader {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

void store(const Record& record, HexImage& image, HexResult& result)
{
    for (std::size_t i = 0; i < record.count; ++i) {
        const std::size_t at = std::size_t {record.address} + i;
        if (at >= kImageCapacity) {
            ++result.droppedBytes;
            continue;
        }
        image.bytes[at] = record.data[i];
        image.length = std::max(image.length, at + 1);
    }
}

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
    const std::size_t limit = std::min(text.size(), kHexWalkLimit);
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < limit; ++pos) {
        if (text[pos] == '\n') ++line;
        if (text[pos] != ':') continue;
        Record record;
        result.line = line;
        if (const HexStatus status = readRecord(text, pos + 1, record); status != HexStatus::Converted)
            return refuse(result, status, image);
        if (record.type == 0x01) {
            result.line = 0;
            return image.length == 0 ? refuse(result, HexStatus::NoData, image) : result;
        }
        store(record, image, result);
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
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) return refuse(result, HexStatus::Unreadable, image);
    // One byte more than the buffer holds tells a file that does not fit.
    std::string text(kHexTextCapacity + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return refuse(result, HexStatus::Unreadable, image);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kHexTextCapacity) return refuse(result, HexStatus::TooLarge, image);
    text.resize(got);
    return convertHex(text, image);
}

std::vector<std::string> hexResultLines(const HexResult& result)
{
    std::vector<std::string> lines;
    const std::string line = std::to_string(result.line);
    switch (result.status) {
    case HexStatus::Converted: break;
    case HexStatus::Unreadable: lines.emplace_back(" >> File could not be read."); break;
    case HexStatus::TooLarge: lines.emplace_back(" >> File is larger than 524288 bytes; not converted."); break;
    case HexStatus::BadRecord:
        lines.push_back(" >> Line " + line + " is not a HEX record (hex digits are 0-9 and A-F); not converted.");
        break;
    case HexStatus::BadChecksum:
        lines.push_back(" >> Line " + line + " fails its record checksum; not converted.");
        break;
    case HexStatus::NoEndRecord:
        lines.emplace_back(" >> No end record in the first 262144 characters (file cut off?); not converted.");
        break;
    case HexStatus::NoData: lines.emplace_back(" >> File holds no data for the image; not converted."); break;
    }
    if (result.droppedBytes > 0) {
        lines.push_back(" >> " + std::to_string(result.droppedBytes) +
                        " data byte(s) addressed beyond the 65535-byte image were dropped.");
    }
    return lines;
}

}  // namespace pelarin::bootloader
