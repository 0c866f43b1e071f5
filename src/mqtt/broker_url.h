#pragma once
// The broker's address: mqtt://host[:port] or mqtts://host[:port] (TLS).
// Nothing else is taken: no user or password in the address (they have
// their own options, the password in a file), no path, no query.

#include "mqtt/checked.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelarin::mqtt {

inline constexpr std::uint16_t kDefaultPort = 1883;
inline constexpr std::uint16_t kDefaultTlsPort = 8883;

struct BrokerUrl {
    bool tls = false;
    std::string host;  // a host name, an IPv4 address, or an IPv6 address without brackets
    std::uint16_t port = kDefaultPort;

    // mqtt://host:port or mqtts://host:port, IPv6 addresses in brackets.
    std::string text() const;
    // The same in Paho's form: tcp://host:port or ssl://host:port.
    std::string pahoUri() const;

    friend bool operator==(const BrokerUrl&, const BrokerUrl&) = default;
};

// The scheme is matched without regard to case, the host is kept as written
// (lower-cased), the port defaults to 1883 or 8883. A failure names what is
// wrong; it never repeats an address that carries a user or password.
Checked<BrokerUrl> parseBrokerUrl(std::string_view text);

}  // namespace pelarin::mqtt
