#pragma once
// Home Assistant's MQTT discovery: retained config messages that make the
// dryer a device with sensors read from its state topic, a problem binary
// sensor for the shutdown warning, all with the availability topic.

#include <string>
#include <string_view>
#include <vector>

namespace pelarin::telemetry {

struct DiscoveryMessage {
    std::string topic;    // <prefix>/<component>/pelarin_<dryer-id>/<object>/config
    std::string payload;  // JSON; empty removes the entity
};

// A discovery prefix: 1 to 64 characters of letters, digits, '_', '-' and
// '/', not starting or ending with '/', no empty level. ("none" is the
// option's word for no discovery and is not passed here.)
bool isValidDiscoveryPrefix(std::string_view prefix);

// The configs for a dryer whose plenum panel shows `plenumCount` plenums;
// plenums 1 to 6 beyond the count get empty payloads, which remove them.
std::vector<DiscoveryMessage> discoveryMessages(std::string_view prefix, std::string_view dryerId, int plenumCount);

}  // namespace pelarin::telemetry
