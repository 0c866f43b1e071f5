// HEX conversion of any file content. A conversion either succeeds with an
// image that holds exactly the data records before the end record (checked
// against a plain reading of the records), or fails and leaves the image
// erased; it never reads or writes outside its buffers, and every failure has
// its lines for the upload log.
//
// Input: one byte (bit 0: read through a file as the loader does), then the
// file's text.

#include "bootloader/hex_file.h"
#include "fuzz_support.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

using namespace pelarin::bootloader;
using pelarin::fuzz::Reader;

namespace {

int digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What a converted text must have given: every data record up to the first
// end record stored at its full address (the base of the last 02 or 04
// record plus its own), start-address records passed over; nothing when some
// record is damaged or of another type, data lies past 0xFFFF, or no end
// record comes in the walk.
struct Plain {
    std::array<std::uint8_t, kImageCapacity> bytes;
    std::size_t length = 0;
};

bool plainReading(std::string_view text, Plain& out)
{
    out.bytes.fill(0xFF);
    out.length = 0;
    std::uint64_t base = 0;
    const std::string_view walk = text.substr(0, kHexWalkLimit);
    for (std::size_t pos = walk.find(':'); pos != std::string_view::npos; pos = walk.find(':', pos)) {
        std::array<std::uint8_t, 260> record {};
        std::size_t n = 0;
        auto pair = [&](std::size_t at) -> std::optional<std::uint8_t> {
            if (at + 2 > text.size() || digit(text[at]) < 0 || digit(text[at + 1]) < 0) return std::nullopt;
            return static_cast<std::uint8_t>(digit(text[at]) * 16 + digit(text[at + 1]));
        };
        const auto count = pair(pos + 1);
        if (!count) return false;
        const std::size_t total = 5u + *count;  // count, address, type, data, checksum
        std::uint8_t sum = 0;
        for (n = 0; n < total; ++n) {
            const auto b = pair(pos + 1 + 2 * n);
            if (!b) return false;
            record[n] = *b;
            sum = static_cast<std::uint8_t>(sum + *b);
        }
        if (sum != 0) return false;
        const std::uint8_t type = record[3];
        if (type == 0x01) return out.length > 0;
        if (type == 0x02 || type == 0x04) {
            if (*count != 2) return false;
            base = std::uint64_t {static_cast<std::uint32_t>(record[4] << 8 | record[5])} << (type == 0x02 ? 4 : 16);
        } else if (type == 0x00) {
            const std::uint64_t address = base + (record[1] << 8 | record[2]);
            for (std::size_t i = 0; i < *count; ++i) {
                if (address + i >= kImageCapacity) return false;
                out.bytes[address + i] = record[4 + i];
                out.length = std::max<std::size_t>(out.length, address + i + 1);
            }
        } else if (type != 0x03 && type != 0x05) {
            return false;
        }
        pos += 1 + 2 * total;
    }
    return false;
}

bool erased(const HexImage& image)
{
    static const auto blank = [] {
        std::array<std::uint8_t, kImageCapacity> b;
        b.fill(0xFF);
        return b;
    }();
    return image.length == 0 && image.bytes == blank;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const bool throughFile = in.flag();
    const auto bytes = in.rest();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    static HexImage image;  // 64 KiB: made once
    image.bytes[0] = 0x00;  // whatever the last run left must not matter
    image.length = 7;
    HexResult result;
    if (throughFile) {
        const auto file = pelarin::fuzz::scratchDir() / "DI.HEX";
        pelarin::fuzz::writeFile(file, bytes);
        result = LoadHexFile(file, image);
    } else {
        result = convertHex(text, image);
    }
    FUZZ_CHECK(result.bytesRead == text.size());

    static Plain plain;
    const bool convertible = plainReading(text, plain);
    FUZZ_CHECK(result.converted() == convertible);
    const auto lines = hexResultLines(result);
    if (!result.converted()) {
        FUZZ_CHECK(erased(image));
        FUZZ_CHECK(!lines.empty());
        return 0;
    }
    FUZZ_CHECK(result.line == 0);
    FUZZ_CHECK(image.length >= 1 && image.length <= kImageCapacity);
    FUZZ_CHECK(image.length == plain.length);
    FUZZ_CHECK(image.bytes == plain.bytes);
    FUZZ_CHECK(lines.empty());
    return 0;
}
