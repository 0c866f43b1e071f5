#pragma once
// pelarin-web's command line. Every path is an option, so the program runs
// from /usr/bin with its data in /var/lib/pelarin-web as well as from a build.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::web {

inline constexpr const char* kDefaultChartJs = "/usr/share/javascript/chart.js/chart.min.js";

struct WebOptions {
    std::string broker;  // mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
    std::string mqttUser;
    std::filesystem::path mqttPasswordFile;
    std::filesystem::path mqttCa;
    std::string clientId;  // empty: pelarin-web-<host name>
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 8080;
    std::filesystem::path data;
    std::filesystem::path users;
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;
    std::filesystem::path chartJs = kDefaultChartJs;
    std::optional<std::filesystem::path> helpTexts;
    int statsSeconds = 300;  // 0: none
    int maxConnections = 1024;
    int maxPerAddress = 64;
    std::string addUser;
    std::string removeUser;
    bool help = false;
    bool version = false;
};

struct WebOptionsResult {
    std::optional<WebOptions> options;
    std::string error;  // one line, when options is empty
};

// `home`: $HOME, for the default data folder when --data is not given.
WebOptionsResult parseWebOptions(const std::vector<std::string>& args, const std::string& dataHome);

std::string webUsage();

}  // namespace pelarin::web
