#pragma once
// What pelarin-web takes from the broker: the topics under pelarin/<dryer-id>/
// and their payloads, checked field by field (docs/telemetry.md). Anything that
// does not fit is refused with a short reason and never half taken.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelarin::web {

// Seconds since 1970-01-01 00:00 UTC.
using UnixTime = std::int64_t;

// Payloads larger than this are refused before they are parsed.
inline constexpr std::size_t kMaxPayloadBytes = 16 * 1024;

enum class TopicKind { Availability, State, Warning, History, Graph };

struct TopicRef {
    std::string dryer;
    TopicKind kind = TopicKind::State;
};

struct WarningInfo {
    int nodeId = 0;
    int warningId = 0;
    std::string code;
    std::string node;
    std::string text;
    friend bool operator==(const WarningInfo&, const WarningInfo&) = default;
};

struct Plenum {
    int number = 0;
    std::optional<double> tempF;
    std::optional<double> setpointF;
    std::string burner;
    friend bool operator==(const Plenum&, const Plenum&) = default;
};

struct DryerState {
    UnixTime time = 0;
    bool linkLost = false;
    std::string statusText;
    std::string statusColor;  // "#rrggbb", or empty
    std::optional<double> moistureIn;
    std::optional<double> moistureOut;
    std::optional<double> moistureSetpoint;
    std::optional<double> grainTempF;
    std::optional<double> dischargeTempF;
    std::vector<Plenum> plenums;
    std::optional<double> meterRollPercent;
    std::optional<double> bushelsPerHour;
    std::optional<double> totalBushels;
    std::optional<WarningInfo> warning;
    bool metric = false;  // the panel shows degrees C
    friend bool operator==(const DryerState&, const DryerState&) = default;
};

struct WarningEvent {
    UnixTime time = 0;
    bool raised = false;
    WarningInfo warning;
};

struct HistoryRecord {
    std::int64_t seq = 0;
    UnixTime time = 0;
    WarningInfo warning;
    friend bool operator==(const HistoryRecord&, const HistoryRecord&) = default;
};

struct GraphRecord {
    UnixTime time = 0;
    double moistureIn = 0;
    double moistureOut = 0;
    double grainTempF = 0;
    double tempInF = 0;
    double tempOutF = 0;
    double meterRollSpeed = 0;
    friend bool operator==(const GraphRecord&, const GraphRecord&) = default;
};

struct Availability {
    bool online = false;
};

using Payload = std::variant<Availability, DryerState, WarningEvent, HistoryRecord, GraphRecord>;

struct TelemetryMessage {
    std::string dryer;
    Payload payload;
};

struct ParseResult {
    std::optional<TelemetryMessage> message;
    std::string error;  // why it was refused, when message is empty
    bool ignored = false;  // a topic of ours this program does not read (no error)
};

// pelarin/<id>/availability|state|warning|history|log/graph. Other topics
// under a valid id (later additions to the contract) give `ignored`.
std::optional<TopicRef> parseTopic(std::string_view topic, std::string* error, bool* ignored = nullptr);

ParseResult parseMessage(std::string_view topic, std::string_view payload);

// The payloads as the contract writes them: the store keeps states this way,
// and the fleet simulator publishes them.
std::string stateToJson(const std::string& dryer, const DryerState& state);
std::string warningEventToJson(const WarningEvent& event);
std::string historyToJson(const HistoryRecord& record);
std::string graphToJson(const GraphRecord& record);

// "2026-12-18T02:15:04Z": UTC with seconds; fractions of a second are allowed
// and dropped.
std::optional<UnixTime> parseIsoTime(std::string_view text);
std::string isoTime(UnixTime time);

}  // namespace pelarin::web
