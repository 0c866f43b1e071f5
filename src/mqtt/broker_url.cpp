/*
 * Splits a broker address into scheme, host and port, and writes the parts back in two forms.
 * parseBrokerUrl() cuts the text from left to right with views into the caller's string and copies
 * the host and port into the result once they have passed their checks. The scheme sets the
 * default port, which an explicit port replaces at the end.
 */
#include "mqtt/broker_url.h"

#include <algorithm>
#include <cctype>

namespace pelarin::mqtt {

namespace {

constexpr std::size_t kMaxHostLength = 253;

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

bool isV6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; }

std::string hostPart(const BrokerUrl& url)
{
    // A colon in the host marks an IPv6 address, since plain hosts are cut at their first colon.
    // The brackets keep its colons apart from the port's: host ::1 with port 1883 becomes
    // [::1]:1883.
    return url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
}

Checked<BrokerUrl> bad(std::string why) { return Checked<BrokerUrl>::failure("broker address: " + std::move(why)); }

}  // namespace

std::string BrokerUrl::text() const
{
    return std::string(tls ? "mqtts://" : "mqtt://") + hostPart(*this) + ":" + std::to_string(port);
}

std::string BrokerUrl::pahoUri() const
{
    return std::string(tls ? "ssl://" : "tcp://") + hostPart(*this) + ":" + std::to_string(port);
}

Checked<BrokerUrl> parseBrokerUrl(std::string_view text)
{
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return bad("expected mqtt://HOST[:PORT] or mqtts://HOST[:PORT], got " + quoted(text));
    const std::string scheme = lower(text.substr(0, sep));
    BrokerUrl url;
    if (scheme == "mqtts") {
        url.tls = true;
        url.port = kDefaultTlsPort;
    } else if (scheme != "mqtt") {
        return bad("the scheme must be mqtt:// or mqtts://, not " + quoted(scheme, 16));
    }
    std::string_view rest = text.substr(sep + 3);
    // A user or password in the address would end up in process listings and logs.
    if (rest.find('@') != std::string_view::npos)
        return bad("no user or password in the address; use the user option and a password file");
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.find_first_of("/?#") != std::string_view::npos) return bad("no path or query after the port in " + quoted(text));

    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return bad("unclosed '[' in " + quoted(text));
        host = rest.substr(1, close - 1);
        // For [::1]:8883 the host is ::1, the remainder is :8883 and the port becomes 8883.
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return bad("expected ':PORT' after ']' in " + quoted(text));
            port = after.substr(1);
            if (port.empty()) return bad("empty port in " + quoted(text));
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), isV6Char) || host.find(':') == std::string_view::npos)
            return bad("not an IPv6 address in brackets: " + quoted(host));
    } else {
        const std::size_t colon = rest.find(':');
        // Without a colon, substr takes the whole rest. An IPv6 address without brackets fails:
        // fe80::1 splits into host fe80 and port :1, which is not a number.
        host = rest.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = rest.substr(colon + 1);
            if (port.empty()) return bad("empty port in " + quoted(text));
        }
        if (host.empty()) return bad("no host in " + quoted(text));
        if (!std::all_of(host.begin(), host.end(), isNameChar))
            return bad("the host may hold letters, digits, '-', '.' and '_' only: " + quoted(host));
    }
    if (host.size() > kMaxHostLength) return bad("host name longer than 253 characters");
    url.host = lower(host);

    // An empty port here means none was written, because a bare trailing colon was refused above.
    if (!port.empty()) {
        // At most five digits reach std::stoul, so it cannot throw; the largest, 99999, is caught
        // by the range check.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return bad("the port must be a number from 1 to 65535, not " + quoted(port, 16));
        const unsigned long value = std::stoul(std::string(port));
        if (value < 1 || value > 65535) return bad("the port must be a number from 1 to 65535, not " + quoted(port, 16));
        url.port = static_cast<std::uint16_t>(value);
    }
    return url;
}

}  // namespace pelarin::mqtt
