/*
 * Converts text between a single-byte code page and UTF-8, one character at a time through its
 * Unicode value. One table serves both directions: indexed by byte on the way in, searched by
 * character on the way out. Outside the table's range a byte and its character have the same
 * number.
 */
#include "warnings/code_page.h"

#include <array>
#include <cstdint>

namespace pelarin::warnings {

namespace {

// Bytes 0x80 to 0x9F; the five the code page leaves undefined keep their own value.
constexpr std::array<char32_t, 32> kHighControls {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// Three bytes are enough, since no value from toUnicode() is above U+FFFF. U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// U+0080 to U+009F are left to the table: U+0081 is in it and gives 0x81, U+0080 is not and gives
// '?'.
char toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 character at `at` and moves past it; a broken sequence
// gives U+FFFD and moves one byte.
char32_t nextCharacter(std::string_view s, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // Length 0 is a byte that cannot start a character; the other test catches a sequence cut off
    // by the end of the text.
    if (length == 0 || at + length > s.size()) {
        ++at;
        return U'\uFFFD';
    }
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    at += length;
    return c;
}

}  // namespace

std::string fromCodePage(std::string_view bytes)
{
    std::string out;
    // A lower bound: bytes from 0x80 up take two or three bytes in UTF-8.
    out.reserve(bytes.size());
    for (char b : bytes) appendUtf8(out, toUnicode(static_cast<unsigned char>(b)));
    return out;
}

// The limit counts output bytes, one for each character, so the cut cannot split a character. A
// broken sequence ends up as '?'.
std::string toCodePage(std::string_view utf8, std::size_t maxBytes)
{
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size() && out.size() < maxBytes) out += toByte(nextCharacter(utf8, at));
    return out;
}

}  // namespace pelarin::warnings
