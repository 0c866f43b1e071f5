/*
 * Turns raw request text into checked values or a plain refusal: an empty optional, false or the
 * page "/". parseForm() cuts the body at & and = first and decodes the pieces afterwards, so an
 * escaped & or = stays part of its name or value. The functions share no state, and the strings
 * they return are copies, independent of the request's buffer.
 */
#include "web/http_util.h"

#include "mqtt/dryer_id.h"

#include <charconv>
#include <cstdint>

namespace pelarin::web {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> formDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // Both digits must be there, so "%4" is refused. "%2B" gives 2 * 16 + 11 = 43, a plus
            // sign that stays one.
            if (i + 2 >= s.size()) return std::nullopt;
            const int high = hexValue(s[i + 1]);
            const int low = hexValue(s[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and holds the top bits. C3 A9 starts with 3,
        // and 3 * 64 + 0x29 makes 0xE9.
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        else return false;
        // Refuses a sequence cut off by the end of the text before the loop could read past it.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> cookieValue(const std::vector<std::string>& headerValues, std::string_view name)
{
    std::optional<std::string> found;
    for (const std::string& header : headerValues) {
        std::string_view rest = header;
        while (!rest.empty()) {
            const auto semi = rest.find(';');
            const std::string_view pair = trim(rest.substr(0, semi));
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            const auto eq = pair.find('=');
            // Only the first = splits the pair, so a value may contain more of them. Names are
            // compared with case.
            if (eq == std::string_view::npos || trim(pair.substr(0, eq)) != name) continue;
            if (found) return std::nullopt;  // twice: a cookie planted beside ours
            found = std::string(trim(pair.substr(eq + 1)));
        }
    }
    return found;
}

std::optional<std::map<std::string, std::string>> parseForm(std::string_view body, std::size_t maxFields)
{
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        // Empty pieces are skipped: "a=1&&b=2" has two fields.
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        auto name = formDecode(pair.substr(0, eq));
        // A name without = gets an empty value.
        auto value = formDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value || !isUtf8(*name) || !isUtf8(*value)) return std::nullopt;
        // Checked before the insert, so exactly maxFields fields still pass. Without the count of
        // the name, emplace would silently keep the first of two values.
        if (fields.size() >= maxFields || fields.count(*name)) return std::nullopt;
        fields.emplace(std::move(*name), std::move(*value));
    }
    return fields;
}

bool originAllowed(std::string_view origin, std::string_view host)
{
    if (origin.empty()) return true;  // not sent: not a cross-site browser request
    for (std::string_view scheme : {"http://", "https://"}) {
        if (origin.starts_with(scheme)) {
            // Compared byte for byte, port included: an origin with port 8080 needs a host with
            // the same port. Either scheme will do.
            const std::string_view authority = origin.substr(scheme.size());
            return !host.empty() && authority == host;
        }
    }
    return false;
}

std::string safeNextPage(std::string_view next)
{
    constexpr std::string_view kDryer = "/dryer/";
    // The whole rest must be a valid id; everything else, an empty string included, leads to "/".
    if (next.starts_with(kDryer) && mqtt::isValidDryerId(next.substr(kDryer.size()))) return std::string(next);
    return "/";
}

std::optional<int> graphHours(const std::optional<std::string>& value, int fallback)
{
    if (!value) return fallback;
    int hours = 0;
    const auto* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, hours);
    // from_chars stops at the first character that is no digit, so "24h" fails on ptr; an empty or
    // overflowing value fails on ec.
    if (ec != std::errc() || ptr != end || hours < 1 || hours > 720) return std::nullopt;
    return hours;
}

}  // namespace pelarin::web
