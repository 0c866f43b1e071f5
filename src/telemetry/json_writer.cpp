/*
 * Builds JSON text by appending to one string, with no check that the calls come in a valid order.
 * separate runs before a key, a value or an opening bracket and decides on the comma from a stack
 * with one flag per open container. The caller must therefore pair begins with ends and put a key
 * before each value in an object. Strings are escaped as they are copied, with UTF-8 sequences
 * checked and taken whole.
 */
#include "telemetry/json_writer.h"

#include <cstdio>

namespace pelarin::telemetry {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void escapeControl(std::string& out, unsigned code)
{
    // Room for six characters and the terminator, so a code has to stay within four hex digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a
// valid, shortest-form sequence of a scalar value.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    // C0 and C1 could only begin overlong forms, and leads above F4 only codes past U+10FFFF, so
    // none of them is taken as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // The bytes E2 82 AC build up 0x2, 0x82 and then 0x20AC.
        code = code << 6 | (b(i + k) & 0x3Fu);
    }
    // min turns away overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string jsonQuote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                // Other controls, and DEL and '<' so that no payload shown in
                // a page can close a script element.
                if (c < 0x20 || c == 0x7F || c == '<') escapeControl(out, c);
                else out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so reading picks up again at the next: E2 followed by the
            // letter A gives U+FFFD and then A.
            ++i;
            continue;
        }
        const std::string_view seq = text.substr(i, n);
        // U+2028 and U+2029 end lines in JavaScript.
        if (seq == "\xE2\x80\xA8") escapeControl(out, 0x2028);
        else if (seq == "\xE2\x80\xA9") escapeControl(out, 0x2029);
        else out += seq;
        i += n;
    }
    out += '"';
    return out;
}

std::string tenthsNumber(std::int64_t tenths)
{
    const bool negative = tenths < 0;
    // Negated as unsigned, because the smallest int64 has no positive counterpart.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    return (negative ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

void JsonWriter::separate()
{
    // The comma, if one was due, went out before the key, so the value after it takes none. In
    // {"a":1,"b":2} key a sets the flag in hasMember_, and key b finds it set and writes the
    // comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any container takes no comma.
    if (hasMember_.empty()) return;
    if (hasMember_.back()) out_ += ',';
    hasMember_.back() = true;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    out_ += '{';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    out_ += '}';
    // The parent was marked when this object began, so closing needs no separate(); an end without
    // its begin would pop an empty vector.
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    out_ += '[';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    out_ += ']';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    separate();
    out_ += jsonQuote(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    out_ += jsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number)
{
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::tenths(std::int64_t t)
{
    separate();
    out_ += tenthsNumber(t);
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    out_ += "null";
    return *this;
}

}  // namespace pelarin::telemetry
