/*
 * Turns a fixed table of sensors, six plenum slots and one warning sensor into pairs of topic and
 * payload, 15 for each call whatever the plenum count. A payload that is not empty is a JSON
 * object which common starts with the shared identity, topics and device, and which sensorConfig
 * or problemConfig completes. The templates name members of the state document, so a member
 * renamed there must be renamed here too.
 */
#include "telemetry/discovery.h"

#include "mqtt/topics.h"
#include "telemetry/json_writer.h"

#include <algorithm>

namespace pelarin::telemetry {

namespace {

constexpr int kMaxPlenums = 6;

// When left out, stateClass stays "measurement"; a spec that wants no state class has to pass an
// empty string, as the status text does.
struct SensorSpec {
    std::string object;
    std::string name;
    std::string valueTemplate;
    std::string unit;         // empty: none
    std::string deviceClass;  // empty: none
    std::string stateClass = "measurement";  // empty: none
};

std::string objectTopic(std::string_view prefix, std::string_view component, std::string_view dryerId,
                        std::string_view object)
{
    return std::string(prefix) + "/" + std::string(component) + "/pelarin_" + std::string(dryerId) + "/" +
           std::string(object) + "/config";
}

// Writes into the object the caller has opened and leaves it open for the members that differ by
// kind. The same id in identifiers groups the entities under one device; dryer 7 and object status
// give the unique id pelarin_7_status.
void common(JsonWriter& w, std::string_view dryerId, const std::string& object, const std::string& name)
{
    const std::string id = "pelarin_" + std::string(dryerId);
    w.key("name").value(name);
    w.key("unique_id").value(id + "_" + object);
    w.key("object_id").value(id + "_" + object);
    w.key("state_topic").value(mqtt::dryerTopic(dryerId, mqtt::kStateTopic));
    w.key("availability_topic").value(mqtt::dryerTopic(dryerId, mqtt::kAvailabilityTopic));
    w.key("payload_available").value(mqtt::kOnline);
    w.key("payload_not_available").value(mqtt::kOffline);
    w.key("device").beginObject();
    w.key("identifiers").beginArray().value(id).endArray();
    w.key("name").value("Dryer " + std::string(dryerId));
    w.key("manufacturer").value("Pelarin");
    w.key("model").value("PelarinDryer panel");
    w.endObject();
}

std::string sensorConfig(std::string_view dryerId, const SensorSpec& s)
{
    JsonWriter w;
    w.beginObject();
    common(w, dryerId, s.object, s.name);
    w.key("value_template").value(s.valueTemplate);
    if (!s.unit.empty()) w.key("unit_of_measurement").value(s.unit);
    if (!s.deviceClass.empty()) w.key("device_class").value(s.deviceClass);
    if (!s.stateClass.empty()) w.key("state_class").value(s.stateClass);
    w.endObject();
    return w.take();
}

std::string problemConfig(std::string_view dryerId)
{
    JsonWriter w;
    w.beginObject();
    common(w, dryerId, "warning", "Shutdown warning");
    w.key("device_class").value("problem");
    w.key("value_template").value("{{ 'ON' if value_json.warning else 'OFF' }}");
    w.key("json_attributes_topic").value(mqtt::dryerTopic(dryerId, mqtt::kStateTopic));
    // Without a warning the "or {}" yields an empty object, since the attributes must be a JSON
    // object and not null.
    w.key("json_attributes_template").value("{{ (value_json.warning or {}) | tojson }}");
    w.endObject();
    return w.take();
}

}  // namespace

bool isValidDiscoveryPrefix(std::string_view prefix)
{
    if (prefix.empty() || prefix.size() > 64 || prefix.front() == '/' || prefix.back() == '/') return false;
    // The character test below admits '/', so an empty level in the middle has to be caught here;
    // the MQTT wildcards '+' and '#' fail that test.
    if (prefix.find("//") != std::string_view::npos) return false;
    return std::all_of(prefix.begin(), prefix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '/';
    });
}

std::vector<DiscoveryMessage> discoveryMessages(std::string_view prefix, std::string_view dryerId, int plenumCount)
{
    std::vector<SensorSpec> sensors {
        {"moisture_in", "Incoming moisture", "{{ value_json.moisture_in }}", "%", "moisture"},
        {"moisture_out", "Discharge moisture", "{{ value_json.moisture_out }}", "%", "moisture"},
        {"moisture_setpoint", "Moisture setpoint", "{{ value_json.moisture_setpoint }}", "%", "moisture"},
        {"grain_temp", "Grain temperature", "{{ value_json.grain_temp_f }}", "\u00B0F", "temperature"},
        {"discharge_temp", "Discharge grain temperature", "{{ value_json.discharge_temp_f }}", "\u00B0F", "temperature"},
        {"bushels_per_hour", "Bushels per hour", "{{ value_json.bushels_per_hour }}", "bu/h", ""},
        // A counter that only grows, until it is reset on the panel.
        {"total_bushels", "Total bushels", "{{ value_json.total_bushels }}", "bu", "", "total_increasing"},
        {"status", "Status", "{{ value_json.status.text }}", "", "", ""},
    };
    std::vector<DiscoveryMessage> out;
    for (const SensorSpec& s : sensors) {
        out.push_back({objectTopic(prefix, "sensor", dryerId, s.object), sensorConfig(dryerId, s)});
    }
    // Runs to the fixed six and not to plenumCount, so that plenums announced under an earlier,
    // larger count are cleared: a count of 4 gives configs for 1 to 4 and empty payloads for 5 and
    // 6. A count above six adds nothing more.
    for (int n = 1; n <= kMaxPlenums; ++n) {
        const std::string object = "plenum_" + std::to_string(n) + "_temp";
        if (n > plenumCount) {
            out.push_back({objectTopic(prefix, "sensor", dryerId, object), {}});
            continue;
        }
        // The template picks the entry by its plenum number, not by its place in the array;
        // without a match it renders nothing.
        const SensorSpec s {object, "Plenum " + std::to_string(n) + " temperature",
                            "{% for p in value_json.plenums if p.plenum == " + std::to_string(n) +
                                " %}{{ p.temp_f }}{% endfor %}",
                            "\u00B0F", "temperature"};
        out.push_back({objectTopic(prefix, "sensor", dryerId, object), sensorConfig(dryerId, s)});
    }
    out.push_back({objectTopic(prefix, "binary_sensor", dryerId, "warning"), problemConfig(dryerId)});
    return out;
}

}  // namespace pelarin::telemetry
