/*
 * Turns telemetry messages into one entry per dryer. State, availability and warning changes mark
 * the card: the id goes into changed_ for takeChanged() and the entry gets the next version_.
 * Shutdown and graph records leave the card alone and join the entry's recent list under a
 * separate numbering, which eventsAfter() reads back. The caller passes in the time for ordered(),
 * as a dryer can turn quiet without any message arriving.
 */
#include "web/fleet.h"

#include <algorithm>
#include <utility>

namespace pelarin::web {

bool isQuiet(const DryerEntry& dryer, UnixTime now)
{
    // Exactly 180 seconds is not yet quiet, 181 is. A dryer with unknown availability or without a
    // state never counts as quiet.
    return dryer.online.value_or(false) && dryer.stateReceived > 0 && now - dryer.stateReceived > kQuietAfterSeconds;
}

bool needsAttention(const DryerEntry& dryer, UnixTime now)
{
    // An unset value means unknown, not offline, and draws no attention by itself.
    if (dryer.online && !*dryer.online) return true;
    if (dryer.state && (dryer.state->warning || dryer.state->linkLost)) return true;
    return isQuiet(dryer, now);
}

DryerEntry* Fleet::entry(const std::string& id)
{
    if (auto it = dryers_.find(id); it != dryers_.end()) return &it->second;
    // The limit holds back new ids only; known dryers were found above. The returned pointer stays
    // valid while others are added, as map nodes do not move.
    if (dryers_.size() >= maxDryers_) return nullptr;
    DryerEntry& e = dryers_[id];
    e.id = id;
    return &e;
}

void Fleet::addEvent(DryerEntry& dryer, std::variant<HistoryRecord, GraphRecord> record)
{
    dryer.recent.push_back(LiveEvent {++lastEvent_, std::move(record)});
    while (dryer.recent.size() > kRecentEvents) dryer.recent.pop_front();
}

bool Fleet::apply(const TelemetryMessage& message, UnixTime received)
{
    DryerEntry* dryer = entry(message.dryer);
    if (!dryer) return false;
    bool cardChanged = true;
    std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Availability>) {
                dryer->online = p.online;
            } else if constexpr (std::is_same_v<T, DryerState>) {
                dryer->state = p;
                dryer->stateReceived = received;
            } else if constexpr (std::is_same_v<T, WarningEvent>) {
                // The state carries the warning too and follows within seconds;
                // the event only makes the page show it sooner. An event older
                // than the state shown says nothing new.
                if (!dryer->state || p.time < dryer->state->time) {
                    cardChanged = false;
                    return;
                }
                // A clearing event removes the warning only when both numbers match: clearing (3,
                // 7) leaves a shown (3, 8) in place.
                if (p.raised) {
                    dryer->state->warning = p.warning;
                } else if (dryer->state->warning && dryer->state->warning->nodeId == p.warning.nodeId &&
                           dryer->state->warning->warningId == p.warning.warningId) {
                    dryer->state->warning.reset();
                }
            } else if constexpr (std::is_same_v<T, HistoryRecord>) {
                addEvent(*dryer, p);
                cardChanged = false;
            } else if constexpr (std::is_same_v<T, GraphRecord>) {
                addEvent(*dryer, p);
                cardChanged = false;
            }
        },
        message.payload);
    if (cardChanged) {
        changed_.insert(message.dryer);
        dryer->cardVersion = ++version_;
    }
    return true;
}

void Fleet::restore(const std::string& id, std::optional<DryerState> state, std::optional<bool> online,
                    UnixTime received)
{
    DryerEntry* dryer = entry(id);
    if (!dryer) return;
    dryer->state = std::move(state);
    dryer->online = online;
    // Zero keeps isQuiet() false while there is no state.
    dryer->stateReceived = dryer->state ? received : 0;
    // The card gets a new version, but the id does not enter changed_, so takeChanged() does not
    // report a restore.
    dryer->cardVersion = ++version_;
}

const DryerEntry* Fleet::find(const std::string& id) const
{
    const auto it = dryers_.find(id);
    return it == dryers_.end() ? nullptr : &it->second;
}

std::vector<const DryerEntry*> Fleet::ordered(UnixTime now) const
{
    std::vector<const DryerEntry*> out;
    out.reserve(dryers_.size());
    // The map is ordered by id; a stable partition keeps that order in both parts.
    for (const auto& [id, dryer] : dryers_) out.push_back(&dryer);
    std::stable_partition(out.begin(), out.end(), [now](const DryerEntry* d) { return needsAttention(*d, now); });
    return out;
}

std::set<std::string> Fleet::takeChanged() { return std::exchange(changed_, {}); }

std::vector<LiveEvent> Fleet::eventsAfter(const std::string& id, std::uint64_t after) const
{
    std::vector<LiveEvent> out;
    const DryerEntry* dryer = find(id);
    if (!dryer) return out;
    // Numbers run over the whole fleet, so one dryer's list has gaps: with 3, 5 and 8 kept, after
    // = 5 gives only 8.
    for (const LiveEvent& e : dryer->recent)
        if (e.number > after) out.push_back(e);
    return out;
}

}  // namespace pelarin::web
