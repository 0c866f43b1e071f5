#pragma once
// PelarinDryer's telemetry options, also as environment variables (options
// win): --mqtt URL (PELARIN_MQTT), --mqtt-user NAME (PELARIN_MQTT_USER),
// --mqtt-password-file FILE (PELARIN_MQTT_PASSWORD_FILE), --mqtt-ca FILE
// (PELARIN_MQTT_CA), --dryer-id ID (PELARIN_DRYER_ID), --mqtt-discovery
// PREFIX|none (PELARIN_MQTT_DISCOVERY, default homeassistant). They are
// taken out of the command line before the options every program shares are
// read. Without --mqtt there is no telemetry.

#include "mqtt/broker_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::telemetry {

inline constexpr const char* kDefaultDiscoveryPrefix = "homeassistant";

struct TelemetryOptions {
    mqtt::BrokerSettings broker;
    std::string dryerId;
    std::string discoveryPrefix;  // empty: none
};

struct TelemetryArgs {
    std::optional<TelemetryOptions> options;  // none without --mqtt
    std::vector<std::string> rest;            // the arguments that are not telemetry's
    std::string error;                        // one line; the program exits 2 with it
};

using EnvLookup = std::function<const char*(const char*)>;

// Reads the password file when --mqtt is given (so a problem with it is a
// start-up error); `defaultDryerId` gives the id when none is given.
TelemetryArgs takeTelemetryOptions(const std::vector<std::string>& args, const EnvLookup& env,
                                   const std::function<std::string()>& defaultDryerId);

std::string telemetryUsage();

}  // namespace pelarin::telemetry
