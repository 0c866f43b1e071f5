#pragma once
// The broker options of a program, checked and loaded at start-up: the
// address, the user, the password from its file, the certificate authority.
// The panel calls them --mqtt, --mqtt-user, --mqtt-password-file and
// --mqtt-ca; another program passes its own names for its messages.

#include "mqtt/broker_url.h"
#include "mqtt/checked.h"
#include "mqtt/secret_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pelarin::mqtt {

struct BrokerOptionNames {
    std::string_view url = "--mqtt";
    std::string_view user = "--mqtt-user";
    std::string_view passwordFile = "--mqtt-password-file";
    std::string_view ca = "--mqtt-ca";
};

// The options as given; empty means not given.
struct BrokerOptionValues {
    std::string url;
    std::string user;
    std::filesystem::path passwordFile;
    std::filesystem::path caFile;
};

struct BrokerSettings {
    BrokerUrl url;
    std::string user;              // empty: no login
    Secret password;               // empty: no password
    std::filesystem::path caFile;  // mqtts:// only; empty: the system's certificate authorities
};

// Longest user name taken.
inline constexpr std::size_t kMaxUserLength = 256;

// Checks every option and reads the password file. A password needs a
// user; a certificate authority needs mqtts://. The one-line failure begins
// with the option's name and never holds the password.
Checked<BrokerSettings> loadBrokerSettings(const BrokerOptionValues& values, const BrokerOptionNames& names = {});

}  // namespace pelarin::mqtt
