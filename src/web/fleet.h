#pragma once
// The fleet as the pages show it, in memory: the latest of every dryer, plus
// the last few shutdown and graph records for pages that open while they
// arrive. Only the server thread touches it.

#include "web/telemetry_message.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace pelarin::web {

// A dryer that says nothing for this long while online is shown as quiet
// (it publishes its state at least once a minute).
inline constexpr UnixTime kQuietAfterSeconds = 180;

struct LiveEvent {
    std::uint64_t number = 0;  // increasing over the whole fleet
    std::variant<HistoryRecord, GraphRecord> record;
};

struct DryerEntry {
    std::string id;
    std::optional<DryerState> state;
    std::optional<bool> online;
    UnixTime stateReceived = 0;  // server clock
    std::uint64_t cardVersion = 0;  // the fleet's version() when its card last changed
    std::deque<LiveEvent> recent;  // the latest shutdown and graph records
};

// Warning, lost link, offline or quiet: the cards shown first.
bool needsAttention(const DryerEntry& dryer, UnixTime now);
bool isQuiet(const DryerEntry& dryer, UnixTime now);

class Fleet {
public:
    static constexpr std::size_t kRecentEvents = 64;

    explicit Fleet(std::size_t maxDryers = 20000) : maxDryers_(maxDryers) {}

    // Takes one message; false when it was refused (a new dryer beyond the
    // limit). `received` is the server's clock.
    bool apply(const TelemetryMessage& message, UnixTime received);
    void restore(const std::string& id, std::optional<DryerState> state, std::optional<bool> online,
                 UnixTime received);

    const DryerEntry* find(const std::string& id) const;
    std::size_t size() const { return dryers_.size(); }
    // Attention first, then by id.
    std::vector<const DryerEntry*> ordered(UnixTime now) const;

    // Ids whose card changed since the last call, and forgets them.
    std::set<std::string> takeChanged();
    // Shutdown and graph records of `id` after event `after`.
    std::vector<LiveEvent> eventsAfter(const std::string& id, std::uint64_t after) const;
    std::uint64_t lastEvent() const { return lastEvent_; }
    // Goes up with every change of a card: a page rendered at version V
    // needs only the cards changed after V.
    std::uint64_t version() const { return version_; }

private:
    DryerEntry* entry(const std::string& id);
    void addEvent(DryerEntry& dryer, std::variant<HistoryRecord, GraphRecord> record);

    std::size_t maxDryers_;
    std::map<std::string, DryerEntry> dryers_;
    std::set<std::string> changed_;
    std::uint64_t lastEvent_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace pelarin::web
