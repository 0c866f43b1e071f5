/*
 * Checks how an MQTT topic and its payload become one typed message. parseMessage takes the dryer
 * id and the kind of message from the topic, reads the payload accordingly, and returns a message,
 * an error text or an ignored mark. The payload variant holds the type that belongs to the topic,
 * so each test fetches it with std::get, which throws if the type is another one. Time conversion
 * is tested on its own at the end, since the JSON messages carry their times as text.
 */
#include "web/telemetry_message.h"

#include <gtest/gtest.h>

#include <string>

namespace pelarin::web {
namespace {

// A complete state as a panel may send it. The last key is unknown to the reader and must be
// skipped, so that a newer sender does not break an older reader.
const std::string kState = R"({
  "dryer": "north-1", "time": "2026-12-18T02:15:04Z", "link": "ok",
  "status": {"text": "DRYER STARTED", "color": "#00ff00"},
  "moisture_in": 21.4, "moisture_out": 15.2, "moisture_setpoint": 15.5,
  "grain_temp_f": 187, "discharge_temp_f": 96.5,
  "plenums": [{"plenum": 1, "temp_f": 180, "setpoint_f": 185, "burner": "BURNER ON"},
              {"plenum": 2, "temp_f": 170, "setpoint_f": 175, "burner": "HIGH FIRE"}],
  "meter_roll_percent": 62, "bushels_per_hour": 1200, "total_bushels": 48211,
  "warning": null, "units": "F", "a_key_added_later": [1, 2, 3]
})";

TEST(TelemetryMessage, ReadsAFullState)
{
    const ParseResult r = parseMessage("pelarin/north-1/state", kState);
    ASSERT_TRUE(r.message) << r.error;
    EXPECT_EQ(r.message->dryer, "north-1");
    const auto& s = std::get<DryerState>(r.message->payload);
    // 2026-12-18 is day 20805 since 1970, and 20805 times 86400 plus 8104 seconds for 02:15:04
    // gives this number.
    EXPECT_EQ(s.time, 1797560104);
    EXPECT_FALSE(s.linkLost);
    EXPECT_EQ(s.statusText, "DRYER STARTED");
    EXPECT_EQ(s.statusColor, "#00ff00");
    EXPECT_EQ(s.moistureOut, 15.2);
    EXPECT_EQ(s.dischargeTempF, 96.5);
    ASSERT_EQ(s.plenums.size(), 2u);
    EXPECT_EQ(s.plenums[1].number, 2);
    EXPECT_EQ(s.plenums[1].burner, "HIGH FIRE");
    EXPECT_EQ(s.totalBushels, 48211);
    EXPECT_FALSE(s.warning);
    // The units key says F, so the metric flag stays off.
    EXPECT_FALSE(s.metric);
}

TEST(TelemetryMessage, StateSurvivesItsCanonicalJson)
{
    // The state is copied out, because the parse result is a temporary that ends with this
    // statement and a reference into it would dangle.
    const auto first = std::get<DryerState>(parseMessage("pelarin/north-1/state", kState).message->payload);
    const std::string json = stateToJson("north-1", first);
    const ParseResult again = parseMessage("pelarin/north-1/state", json);
    ASSERT_TRUE(again.message) << again.error;
    // Compares whole states, so a field that stateToJson left out or rounded would show here. The
    // unknown key is not part of the state and does not matter.
    EXPECT_EQ(std::get<DryerState>(again.message->payload), first);
}

TEST(TelemetryMessage, ReadsTheOtherTopics)
{
    // These payloads carry no dryer key; the id then comes from the topic alone. Where a payload
    // does name a dryer, it has to agree with the topic.
    auto history = parseMessage("pelarin/d1/history", R"({"seq": 17, "time": "2026-12-18T02:15:04Z", "node_id": 2,
        "warning_id": 5, "code": "0205", "node": "FAN/HEATER #1", "text": "0205 - BURNER #1 GRAIN OVERHEAT"})");
    ASSERT_TRUE(history.message) << history.error;
    const auto& h = std::get<HistoryRecord>(history.message->payload);
    EXPECT_EQ(h.seq, 17);
    EXPECT_EQ(h.warning.warningId, 5);
    EXPECT_EQ(h.warning.text, "0205 - BURNER #1 GRAIN OVERHEAT");

    auto graph = parseMessage("pelarin/d1/log/graph", R"({"time": "2026-12-18T02:15:04Z", "moisture_in": 21.4,
        "moisture_out": 15.2, "grain_temp_f": 187, "temp_in_f": 70.1, "temp_out_f": 96.5, "meter_roll_speed": 62})");
    ASSERT_TRUE(graph.message) << graph.error;
    EXPECT_EQ(std::get<GraphRecord>(graph.message->payload).tempOutF, 96.5);

    auto warning = parseMessage("pelarin/d1/warning", R"({"time": "2026-12-18T02:15:04Z", "event": "cleared",
        "node_id": 14, "warning_id": 1, "code": "0E01", "node": "MAIN I/O", "text": "0E01 - X"})");
    ASSERT_TRUE(warning.message) << warning.error;
    EXPECT_FALSE(std::get<WarningEvent>(warning.message->payload).raised);

    // Availability is a bare word and not JSON. It is matched exactly, as the refused ONLINE in
    // the next test shows.
    auto online = parseMessage("pelarin/d1/availability", "offline");
    ASSERT_TRUE(online.message);
    EXPECT_FALSE(std::get<Availability>(online.message->payload).online);
}

TEST(TelemetryMessage, RefusesWhatDoesNotFit)
{
    // The payload is a std::string because some of the cases are built at run time, among them one
    // that is a byte over the size limit.
    struct Case {
        const char* topic;
        std::string payload;
    };
    // A wrong field refuses the whole message instead of being left out. That covers wrong types,
    // such as a moisture sent as text, values out of range, such as node 300 or plenum 9, dates
    // that do not exist, control characters and overlong text. The 5000 nested brackets are there
    // for depth: a parser that recursed without a limit could run out of stack.
    const Case cases[] = {
        {"pelarin/North/state", kState},                      // capital letter in the id
        {"pelarin/a234567890123456789012345678901234/state", kState},  // 34 characters
        {"pelarin//state", kState},
        {"other/d1/state", kState},
        {"pelarin/d1/availability", "ONLINE"},
        {"pelarin/d1/state", "not json"},
        {"pelarin/d1/state", "[1, 2]"},
        {"pelarin/d1/state", R"({"dryer": "d2", "time": "2026-12-18T02:15:04Z"})"},
        {"pelarin/d1/state", R"({"moisture_out": 15.2})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18 02:15:04"})"},
        {"pelarin/d1/state", R"({"time": "2026-02-30T02:15:04Z"})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "moisture_out": "15.2"})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "moisture_out": 1e300})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "status": {"text": "A", "color": "green"}})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "status": {"text": "A\u0007B"}})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "link": "maybe"})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "plenums": [{"plenum": 9}]})"},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "warning": "yes"})"},
        {"pelarin/d1/history", R"({"seq": 1.5, "time": "2026-12-18T02:15:04Z", "node_id": 2, "warning_id": 5})"},
        {"pelarin/d1/history", R"({"seq": -1, "time": "2026-12-18T02:15:04Z", "node_id": 2, "warning_id": 5})"},
        {"pelarin/d1/history", R"({"seq": 1, "time": "2026-12-18T02:15:04Z", "node_id": 300, "warning_id": 5})"},
        {"pelarin/d1/log/graph", R"({"time": "2026-12-18T02:15:04Z", "moisture_in": 21.4})"},
        {"pelarin/d1/warning", R"({"time": "2026-12-18T02:15:04Z", "event": "gone", "node_id": 1, "warning_id": 1})"},
        {"pelarin/d1/state", std::string(kMaxPayloadBytes + 1, ' ')},
        {"pelarin/d1/state", std::string(5000, '[') + std::string(5000, ']')},
        {"pelarin/d1/state", R"({"time": "2026-12-18T02:15:04Z", "status": {"text": ")" + std::string(200, 'x') + "\"}}"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseMessage(c.topic, c.payload);
        // Only the first 120 characters go into the failure output, as some payloads are thousands
        // of characters long.
        EXPECT_FALSE(r.message) << c.topic << " " << c.payload.substr(0, 120);
        // A refusal has to come with a reason, so that the caller has something to report.
        EXPECT_FALSE(r.error.empty()) << c.topic;
    }
}

TEST(TelemetryMessage, TopicsOfOursItDoesNotReadAreIgnoredNotErrors)
{
    // A well-formed topic that is simply not read here gives neither a message nor an error, so
    // callers must look at ignored before they report a failure. The dryer id is still checked: D1
    // with a capital letter is not ignored.
    const ParseResult r = parseMessage("pelarin/d1/log/long-term", "{}");
    EXPECT_FALSE(r.message);
    EXPECT_TRUE(r.ignored);
    EXPECT_FALSE(parseMessage("pelarin/D1/log/long-term", "{}").ignored);
}

TEST(TelemetryMessage, IsoTimes)
{
    EXPECT_EQ(parseIsoTime("1970-01-01T00:00:00Z"), 0);
    // The last second of a leap day, one less than 1709251200, where March begins. The same date
    // in 2023 does not exist and is refused.
    EXPECT_EQ(parseIsoTime("2024-02-29T23:59:59Z"), 1709251199);
    // Fractions of a second are cut off, so .250 gives the same number as the whole second.
    EXPECT_EQ(parseIsoTime("2026-12-18T02:15:04.250Z"), 1797560104);
    EXPECT_FALSE(parseIsoTime("2023-02-29T00:00:00Z"));
    EXPECT_FALSE(parseIsoTime("2026-12-18T24:00:00Z"));
    // Only times ending in Z are read. An offset or a missing zone is refused, not converted or
    // taken as UTC.
    EXPECT_FALSE(parseIsoTime("2026-12-18T02:15:04+01:00"));
    EXPECT_FALSE(parseIsoTime("2026-12-18T02:15:04"));
    EXPECT_EQ(isoTime(1797560104), "2026-12-18T02:15:04Z");
}

}  // namespace
}  // namespace pelarin::web
