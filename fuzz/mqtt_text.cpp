// The telemetry's handling of outside text: a broker address as given on the
// command line or in the environment, a host name made into a dryer id, a
// topic split into dryer and leaf, and any text put into a JSON payload.
// A parsed address reads back as itself; a made id is always valid; a JSON
// string is always one valid, closed JSON string of valid UTF-8.
//
// Input: a selector byte, then the text.

#include "fuzz_support.h"
#include "mqtt/broker_url.h"
#include "mqtt/dryer_id.h"
#include "mqtt/topics.h"
#include "telemetry/json_writer.h"

#include <string>
#include <string_view>

using pelarin::fuzz::Reader;

namespace {

// Valid UTF-8 (shortest forms, no surrogates) with no raw control character.
bool cleanUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || c > 0xF4 || i + n > s.size()) return false;
        unsigned code = c & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = code << 6 | (b & 0x3Fu);
        }
        if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// One JSON string: opening quote, escapes that are JSON's, closing quote last.
bool oneJsonString(std::string_view q)
{
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] == '"') return false;
        if (q[i] != '\\') continue;
        const char e = q[++i];
        if (i + 1 >= q.size()) return false;
        if (e == 'u') {
            if (i + 4 >= q.size()) return false;
            for (int k = 1; k <= 4; ++k)
                if (!std::isxdigit(static_cast<unsigned char>(q[i + k]))) return false;
            i += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::uint8_t selector = in.u8();
    const auto bytes = in.rest();
    const std::string text(bytes.begin(), bytes.end());

    switch (selector % 4) {
    case 0: {
        const auto url = pelarin::mqtt::parseBrokerUrl(text);
        if (url) {
            FUZZ_CHECK(!url->host.empty() && url->port != 0);
            const auto again = pelarin::mqtt::parseBrokerUrl(url->text());
            FUZZ_CHECK(again && *again == *url);
        } else {
            FUZZ_CHECK(url.error().find('\n') == std::string::npos);
            // An address with a login in it is never repeated.
            if (text.find('@') != std::string::npos) FUZZ_CHECK(url.error().find('@') == std::string::npos);
        }
        break;
    }
    case 1: {
        const std::string id = pelarin::mqtt::dryerIdFromHostName(text);
        FUZZ_CHECK(pelarin::mqtt::isValidDryerId(id));
        FUZZ_CHECK(static_cast<bool>(pelarin::mqtt::checkDryerId(text)) == pelarin::mqtt::isValidDryerId(text));
        break;
    }
    case 2: {
        const auto split = pelarin::mqtt::splitDryerTopic(text);
        if (!split.dryerId.empty()) {
            FUZZ_CHECK(pelarin::mqtt::isValidDryerId(split.dryerId));
            FUZZ_CHECK(pelarin::mqtt::dryerTopic(split.dryerId, split.leaf) == text);
        }
        break;
    }
    default: {
        const std::string quoted = pelarin::telemetry::jsonQuote(text);
        FUZZ_CHECK(oneJsonString(quoted));
        FUZZ_CHECK(cleanUtf8(quoted));
        break;
    }
    }
    return 0;
}
