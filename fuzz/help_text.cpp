// The warning help text reader on any bytes, straight and through a file in
// the help folder as the help screen reads it. Each line of the text becomes
// one list line of valid UTF-8 without control characters that break the
// list (no line feed, carriage return or tab), at most 500 characters; text
// after the last line feed is dropped; only the first 16 KiB of a file count.
//
// Input: the node id and warning number whose file is read, then the bytes.

#include "fuzz_support.h"
#include "platform/ce_paths.h"
#include "warnings/code_page.h"
#include "warnings/help_files.h"
#include "warnings/help_text.h"

#include <algorithm>
#include <string>
#include <string_view>

using namespace pelarin::warnings;
using pelarin::fuzz::Reader;

namespace {

// Characters of valid UTF-8 (no overlong forms, no surrogates); 0 when invalid.
std::size_t utf8Characters(std::string_view s)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < s.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0 || i + n > s.size()) return 0;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return 0;
            c = c << 6 | (next & 0x3F);
        }
        if ((n == 2 && c < 0x80) || (n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))) return 0;
        i += n;
    }
    return characters == 0 ? 1 : characters;  // an empty line is valid
}

void checkLines(const std::vector<std::string>& lines, std::string_view bytes)
{
    const auto feeds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    FUZZ_CHECK(lines.size() == feeds);
    std::size_t start = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.find_first_of("\n\r\t") == std::string::npos);
        FUZZ_CHECK(line.empty() || utf8Characters(line) != 0);
        FUZZ_CHECK(line.empty() || utf8Characters(line) <= kHelpLineMaxChars);
        // Up to its carriage return, a line is its bytes with tabs as four
        // blanks, cut at the list's width.
        const std::size_t end = bytes.find('\n', start);
        std::string_view source = bytes.substr(start, end - start);
        source = source.substr(0, source.find('\r'));
        std::string expanded;
        for (char c : source) {
            if (expanded.size() >= kHelpLineMaxChars) break;
            if (c == '\t') expanded += "    ";
            else expanded += c;
        }
        if (expanded.size() > kHelpLineMaxChars) expanded.resize(kHelpLineMaxChars);
        FUZZ_CHECK(line == fromCodePage(expanded));
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const WarningCode code {in.u8(), in.u8()};
    const auto raw = in.rest();
    const std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());

    checkLines(splitHelpText(bytes), bytes);

    static const auto disk = pelarin::fuzz::scratchDir() / "disk";
    static const auto folder = disk / "WarningBitmaps";
    static const bool made = (pelarin::fuzz::resetDir(folder), true);
    (void)made;
    const pelarin::platform::CePaths paths(disk, pelarin::fuzz::scratchDir() / "usb");
    const auto file = paths.map(helpFilePath(helpTextName(code)));
    FUZZ_CHECK(file && file->parent_path() == folder);
    pelarin::fuzz::writeFile(*file, raw);
    const auto lines = readHelpText(paths, code);
    checkLines(lines, bytes.substr(0, kHelpTextMaxBytes));
    std::filesystem::remove(*file);
    return 0;
}
