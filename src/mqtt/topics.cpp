/*
 * Joins root, dryer id and leaf into topic strings and splits received ones again; the id is
 * checked only when splitting.
 */
#include "mqtt/topics.h"

#include "mqtt/dryer_id.h"

namespace pelarin::mqtt {

std::string dryerTopic(std::string_view dryerId, std::string_view leaf)
{
    std::string topic(kTopicRoot);
    topic += '/';
    topic += dryerId;
    topic += '/';
    topic += leaf;
    return topic;
}

std::string everyDryerTopic(std::string_view leaf) { return dryerTopic("+", leaf); }

DryerTopic splitDryerTopic(std::string_view topic)
{
    if (!topic.starts_with(kTopicRoot) || topic.size() <= kTopicRoot.size() || topic[kTopicRoot.size()] != '/') return {};
    topic.remove_prefix(kTopicRoot.size() + 1);
    const std::size_t slash = topic.find('/');
    // Only the first slash after the id divides, so pelarin/<id>/log/graph gives the leaf
    // log/graph. A topic with nothing after that slash is refused.
    if (slash == std::string_view::npos || slash + 1 == topic.size()) return {};
    const std::string_view id = topic.substr(0, slash);
    if (!isValidDryerId(id)) return {};
    return {std::string(id), std::string(topic.substr(slash + 1))};
}

}  // namespace pelarin::mqtt
