#pragma once
// The topics of one dryer, all under pelarin/<dryer-id>/. The payloads are
// described in docs/telemetry.md; readers rely on these names.

#include <string>
#include <string_view>

namespace pelarin::mqtt {

inline constexpr std::string_view kTopicRoot = "pelarin";

// The leaves under pelarin/<dryer-id>/.
inline constexpr std::string_view kAvailabilityTopic = "availability";  // retained "online" / "offline"
inline constexpr std::string_view kStateTopic = "state";                // retained JSON
inline constexpr std::string_view kWarningTopic = "warning";            // JSON, raised / cleared
inline constexpr std::string_view kHistoryTopic = "history";            // JSON, one per shutdown record
inline constexpr std::string_view kGraphLogTopic = "log/graph";         // JSON, one per graph log record

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";

// pelarin/<dryerId>/<leaf>
std::string dryerTopic(std::string_view dryerId, std::string_view leaf);

// pelarin/+/<leaf>: the leaf of every dryer, for a subscriber.
std::string everyDryerTopic(std::string_view leaf);

// The dryer id of a topic pelarin/<id>/<leaf...>, and the leaf; both empty
// when the topic is not of that form or the id is not a valid dryer id.
struct DryerTopic {
    std::string dryerId;
    std::string leaf;
};
DryerTopic splitDryerTopic(std::string_view topic);

}  // namespace pelarin::mqtt
