/*
 * Checks the JSON that the payload builders write. Each test builds its input in memory, turns it
 * into a string with stateJson, warningJson, historyJson or graphJson, parses that string back and
 * compares single keys, so key order and spacing do not matter. The state tests start from one
 * sample shadow filled field by field and pass it through makeStateView first. The tests that turn
 * local time into UTC run in a fixture that fixes the process's time zone and puts the old one
 * back.
 */
#include "telemetry/payloads.h"

#include "link/field_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pelarin::telemetry {
namespace {

using link::FieldId;

// A parse error is reported with the whole text but does not stop the test. The caller then gets
// an empty object, and its lookups yield 0 or an empty string.
QJsonObject parse(const std::string& json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

// A two-plenum dryer, started, unloading, with values in every field the state reads.
link::ShadowSnapshot sampleShadow()
{
    link::ShadowSnapshot s;
    // ASSERT_TRUE needs a function returning void, which sampleShadow is not, hence the lambda. A
    // refused write leaves only the lambda: the test is marked failed and the remaining fields are
    // still set.
    auto set = [&](FieldId f, std::int64_t v) { ASSERT_TRUE(link::writeField(s.bytes.data(), f, v)) << int(f); };
    set(FieldId::NumFanHeaters, 1);
    set(FieldId::DryerModeFlags, 0x40);
    set(FieldId::LoadUnloadFlags, 0xA0);
    set(FieldId::MoistureIn, 215);
    set(FieldId::MoistureOut, 155);
    set(FieldId::MoistureSetpoint, 150);
    set(FieldId::GrainTempA, 98);
    set(FieldId::GrainTempB, 77);
    set(FieldId::GrainTempSelect, 1);
    set(FieldId::MoistureOutTemp, 1005);
    set(FieldId::PlenumTemp1, 180);
    set(FieldId::PlenumSetpoint1, 185);
    set(FieldId::PlenumTemp2, -10);
    set(FieldId::PlenumSetpoint2, 170);
    set(FieldId::BurnerState1, 0x06);  // firing, high fire
    set(FieldId::BurnerFlags2, 0x01);  // purging
    set(FieldId::MeterRollSpeedPercent, 63);
    set(FieldId::BushelsPerHour, 1234);
    set(FieldId::TotalBushels, 36000 + 3599);
    return s;
}

TEST(StatePayload, CarriesWhatThePanelShows)
{
    const StateView view = makeStateView(sampleShadow(), false, false);
    const auto t = std::chrono::system_clock::from_time_t(1797560104);  // 2026-12-18T02:15:04Z
    const QJsonObject o = parse(stateJson("north-1", view, t));
    EXPECT_EQ(o["dryer"].toString(), "north-1");
    EXPECT_EQ(o["time"].toString(), "2026-12-18T02:15:04Z");
    EXPECT_EQ(o["link"].toString(), "ok");
    EXPECT_EQ(o["status"].toObject()["text"].toString(), "DRYER STARTED");
    EXPECT_EQ(o["status"].toObject()["color"].toString(), "#00ff00");
    // Moistures are held in tenths: the 215 written to the shadow comes out as 21.5.
    EXPECT_DOUBLE_EQ(o["moisture_in"].toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(o["moisture_out"].toDouble(), 15.5);
    EXPECT_DOUBLE_EQ(o["moisture_setpoint"].toDouble(), 15.0);
    EXPECT_EQ(o["grain_temp_f"].toInt(), 98) << "the one-module picture shows GrainTempA";
    EXPECT_DOUBLE_EQ(o["discharge_temp_f"].toDouble(), 100.5);
    const QJsonArray plenums = o["plenums"].toArray();
    // An assertion that ends the test, because the lines below index into the array.
    ASSERT_EQ(plenums.size(), 2);
    EXPECT_EQ(plenums[0].toObject()["plenum"].toInt(), 1);
    EXPECT_EQ(plenums[0].toObject()["temp_f"].toInt(), 180);
    EXPECT_EQ(plenums[0].toObject()["setpoint_f"].toInt(), 185);
    EXPECT_EQ(plenums[0].toObject()["burner"].toString(), "HIGH FIRE");
    // The plenum temperature is signed: -10 must survive the way through the shadow's bytes.
    EXPECT_EQ(plenums[1].toObject()["temp_f"].toInt(), -10);
    EXPECT_EQ(plenums[1].toObject()["burner"].toString(), "Purging...");
    EXPECT_EQ(o["meter_roll_percent"].toInt(), 63);
    EXPECT_EQ(o["bushels_per_hour"].toInt(), 1234);
    // The raw count is 39599, in units of 1/3600 bushel. Divided by 3600 that is 10.99, and the
    // payload carries the whole bushels only, 10 and not a rounded 11.
    EXPECT_EQ(o["total_bushels"].toInt(), 10);
    // The key has to be there with a JSON null. For an absent key Qt gives an undefined value, for
    // which isNull is false.
    EXPECT_TRUE(o["warning"].isNull());
    EXPECT_EQ(o["units"].toString(), "F");
}

TEST(StatePayload, FollowsLayoutUnitsLinkAndWarning)
{
    link::ShadowSnapshot s = sampleShadow();
    // With more than one module GrainTempSelect counts. The sample sets it to 1, which picks
    // GrainTempB, 77, instead of the 98 in GrainTempA.
    link::writeField(s.bytes.data(), FieldId::NumModules, 1);  // two modules: the selected sensor
    link::writeField(s.bytes.data(), FieldId::NumFanHeaters, 4);
    link::writeField(s.bytes.data(), FieldId::ShutdownNodeId, 14);
    link::writeField(s.bytes.data(), FieldId::ShutdownWarningId, 5);
    const QJsonObject o = parse(stateJson("d", makeStateView(s, true, true), std::chrono::system_clock::now()));
    EXPECT_EQ(o["link"].toString(), "lost");
    EXPECT_EQ(o["units"].toString(), "C");
    EXPECT_EQ(o["grain_temp_f"].toInt(), 77) << "still degrees F";
    EXPECT_EQ(o["plenums"].toArray().size(), 6);
    const QJsonObject w = o["warning"].toObject();
    EXPECT_EQ(w["node_id"].toInt(), 14);
    EXPECT_EQ(w["warning_id"].toInt(), 5);
    // The code is both numbers as two hex digits each: node 14 is 0E and warning 5 is 05.
    EXPECT_EQ(w["code"].toString(), "0E05");
    EXPECT_EQ(w["node"].toString(), "MAIN I/O");
    EXPECT_EQ(w["text"].toString(), "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");

    link::writeField(s.bytes.data(), FieldId::NumFanHeaters, 5);  // no layout: an empty panel
    EXPECT_TRUE(makeStateView(s, false, false).plenums.empty());
}

TEST(StatePayload, StatusColourIsHtml)
{
    // The status colour has red in its lowest byte and blue in the third, while HTML puts red
    // first. So 0x0000FF64, with red 0x64 and green 0xFF, becomes #64ff00.
    EXPECT_EQ(htmlColour(0x000000FF), "#ff0000");
    EXPECT_EQ(htmlColour(0x00FF0000), "#0000ff");
    EXPECT_EQ(htmlColour(0x0000FF64), "#64ff00");
}

TEST(WarningPayload, RaisedAndCleared)
{
    const auto t = std::chrono::system_clock::from_time_t(1797560104);
    const QJsonObject raised = parse(warningJson(warningView(2, 5), WarningEvent::Raised, t));
    EXPECT_EQ(raised["event"].toString(), "raised");
    EXPECT_EQ(raised["time"].toString(), "2026-12-18T02:15:04Z");
    EXPECT_EQ(raised["text"].toString(), "0205 - BURNER #1 GRAIN OVERHEAT");
    EXPECT_EQ(raised["node"].toString(), "FAN/HEATER #1");
    const QJsonObject cleared = parse(warningJson(warningView(9, 1), WarningEvent::Cleared, t));
    EXPECT_EQ(cleared["event"].toString(), "cleared");
    EXPECT_EQ(cleared["code"].toString(), "0901");
    EXPECT_EQ(cleared["text"].toString(), "") << "a pair the catalogue lacks has no text";
}

// TZ belongs to the whole process, so whatever a test here changes would reach the tests after it
// unless it is undone.
class InZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the pointer from getenv may no longer hold
        // after setenv. An empty optional means TZ was not set at all, which differs from TZ set
        // to an empty string.
        const char* tz = std::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // A POSIX rule, so no time zone database is needed: US Central.
        setenv("TZ", "CST6CDT,M3.2.0,M11.1.0", 1);
        // Makes the C library read the changed TZ now.
        tzset();
    }
    void TearDown() override
    {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(InZone, HistoryTimesAreTheLocalRecordingTimeInUtc)
{
    warnings::HistoryRecord r;
    r.seq = 42;
    r.text = "0F02 - MAX DRYING TIME EXCEEDED";
    r.nodeName = "MOISTURE CONT";
    using namespace std::chrono;
    // 20:15:04 on 17 December plus six hours passes midnight, so the expected UTC date is the
    // 18th.
    r.recorded = local_days {year {2026} / December / 17} + hours {20} + minutes {15} + seconds {4};
    const QJsonObject o = parse(historyJson(r));
    EXPECT_EQ(o["seq"].toInt(), 42);
    EXPECT_EQ(o["time"].toString(), "2026-12-18T02:15:04Z");  // CST is UTC-6
    // The record is given no numbers of its own: 15 and 2 come from the 0F02 at the start of its
    // text.
    EXPECT_EQ(o["node_id"].toInt(), 15);
    EXPECT_EQ(o["warning_id"].toInt(), 2);
    EXPECT_EQ(o["code"].toString(), "0F02");
    EXPECT_EQ(o["node"].toString(), "MOISTURE CONT");
    EXPECT_EQ(o["text"].toString(), "0F02 - MAX DRYING TIME EXCEEDED");
}

TEST_F(InZone, GraphRecordCarriesItsSixValues)
{
    logging::TrendRecord r;
    const std::uint8_t bytes[18] {0xFF, 0xF6, 0x03, 0xE8, 0x00, 0xD7, 0x03, 0xF2, 0x00, 0x9B, 0, 63, 0, 20, 15, 4, 7, 1};
    std::copy(std::begin(bytes), std::end(bytes), r.bytes.begin());
    const QJsonObject o = parse(graphJson(r, platform::LocalTime {2026, 7, 1, 3, 20, 15, 4}));
    EXPECT_EQ(o["time"].toString(), "2026-07-02T01:15:04Z");  // CDT is UTC-5
    // The first two bytes, 0xFF 0xF6, form a signed word with the high byte first, -10. This value
    // is in whole degrees, while the next four are in tenths.
    EXPECT_EQ(o["grain_temp_f"].toInt(), -10);
    EXPECT_DOUBLE_EQ(o["temp_in_f"].toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(o["moisture_in"].toDouble(), 21.5);
    EXPECT_DOUBLE_EQ(o["temp_out_f"].toDouble(), 101.0);
    EXPECT_DOUBLE_EQ(o["moisture_out"].toDouble(), 15.5);
    EXPECT_EQ(o["meter_roll_speed"].toInt(), 63);
}

}  // namespace
}  // namespace pelarin::telemetry
