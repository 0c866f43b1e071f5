/*
 * Takes the telemetry options out of a program's arguments and turns them into broker settings, a
 * dryer id and a discovery prefix. Environment values are put down first and the arguments are
 * written over them. The dryer id and the prefix are checked next, and the broker settings are
 * loaded last, once a broker URL is known to be there. The first problem ends the work with its
 * text in `error` and no options set.
 */
#include "telemetry/telemetry_options.h"

#include "mqtt/dryer_id.h"
#include "telemetry/discovery.h"

#include <array>

namespace pelarin::telemetry {

namespace {

struct OptionSpec {
    const char* name;
    const char* env;
};

constexpr std::array<OptionSpec, 6> kOptions {{
    {"--mqtt", "PELARIN_MQTT"},
    {"--mqtt-user", "PELARIN_MQTT_USER"},
    {"--mqtt-password-file", "PELARIN_MQTT_PASSWORD_FILE"},
    {"--mqtt-ca", "PELARIN_MQTT_CA"},
    {"--dryer-id", "PELARIN_DRYER_ID"},
    {"--mqtt-discovery", "PELARIN_MQTT_DISCOVERY"},
}};

// Positions in kOptions, and so in the values collected from it; a new option goes at the same
// place in both lists.
enum Index { kUrl, kUser, kPasswordFile, kCa, kDryerId, kDiscovery };

}  // namespace

TelemetryArgs takeTelemetryOptions(const std::vector<std::string>& args, const EnvLookup& env,
                                   const std::function<std::string()>& defaultDryerId)
{
    TelemetryArgs out;
    std::array<std::optional<std::string>, kOptions.size()> values {};
    // A variable that is set but empty counts as not set.
    for (std::size_t k = 0; k < kOptions.size(); ++k)
        if (const char* v = env(kOptions[k].env); v && *v) values[k] = v;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::size_t eq = a.find('=');
        // Only an argument starting with "--" is split at its first '=': "--dryer-id=d1" gives the
        // name "--dryer-id", while "a=b" stays whole and goes to `rest`.
        const std::string name = a.starts_with("--") && eq != std::string::npos ? a.substr(0, eq) : a;
        std::size_t k = 0;
        while (k < kOptions.size() && name != kOptions[k].name) ++k;
        if (k == kOptions.size()) {
            out.rest.push_back(a);
            continue;
        }
        std::optional<std::string> value;
        // The value follows '=' or is the next argument, which `++i` steps over so that it does
        // not land in `rest` as well.
        if (eq != std::string::npos && a.starts_with("--")) value = a.substr(eq + 1);
        else if (i + 1 < args.size()) value = args[++i];
        // An empty value is an error here, unlike an empty variable, so "--mqtt=" does not switch
        // off a PELARIN_MQTT that is set. On this return `rest` holds only the arguments before
        // the bad one.
        if (!value || value->empty()) {
            out.error = name + " needs a value";
            return out;
        }
        // When an option is repeated, the last one counts.
        values[k] = *value;
    }

    std::string dryerId = values[kDryerId] ? *values[kDryerId] : defaultDryerId();
    // The id and the prefix are checked before the URL is looked for, so a bad one is reported
    // even when telemetry is off.
    if (const auto checked = mqtt::checkDryerId(dryerId); !checked) {
        out.error = std::string(values[kDryerId] ? "--dryer-id: " : "the default dryer id: ") + checked.error();
        return out;
    }
    std::string discovery = values[kDiscovery].value_or(kDefaultDiscoveryPrefix);
    if (discovery == "none") discovery.clear();
    else if (!isValidDiscoveryPrefix(discovery)) {
        out.error = "--mqtt-discovery: " + mqtt::quoted(discovery, 64) +
                    " is not a topic prefix (letters, digits, '_', '-', '/'), nor 'none'";
        return out;
    }
    // No URL is a normal outcome: `options` and `error` both stay empty, and a user or password
    // file given without it is not looked at.
    if (!values[kUrl]) return out;

    mqtt::BrokerOptionValues broker;
    broker.url = *values[kUrl];
    broker.user = values[kUser].value_or("");
    broker.passwordFile = values[kPasswordFile].value_or("");
    broker.caFile = values[kCa].value_or("");
    auto settings = mqtt::loadBrokerSettings(broker);
    if (!settings) {
        out.error = settings.error();
        return out;
    }
    out.options = TelemetryOptions {std::move(*settings), std::move(dryerId), std::move(discovery)};
    return out;
}

std::string telemetryUsage()
{
    return "Telemetry to an MQTT broker (all also as PELARIN_* variables; without --mqtt, none):\n"
           "  --mqtt URL         mqtt://HOST[:PORT] or mqtts://HOST[:PORT] (PELARIN_MQTT)\n"
           "  --mqtt-user NAME   broker login (PELARIN_MQTT_USER)\n"
           "  --mqtt-password-file FILE\n"
           "                     the password, alone in a file only its owner may read (PELARIN_MQTT_PASSWORD_FILE)\n"
           "  --mqtt-ca FILE     certificate authority of an mqtts:// broker (PELARIN_MQTT_CA)\n"
           "  --dryer-id ID      1 to 32 of a-z 0-9 -; default the host name (PELARIN_DRYER_ID)\n"
           "  --mqtt-discovery PREFIX|none\n"
           "                     Home Assistant discovery prefix (default homeassistant; PELARIN_MQTT_DISCOVERY)\n";
}

}  // namespace pelarin::telemetry
