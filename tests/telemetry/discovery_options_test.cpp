/*
 * Tests the discovery messages that present a dryer to Home Assistant, and the parser that takes
 * telemetry options out of the command line. The discovery tests parse the payloads as JSON and
 * look them up by topic. The option tests go through a fixture that supplies its own environment
 * and host name, so the machine they run on does not affect the result.
 */
#include "telemetry/discovery.h"
#include "telemetry/telemetry_options.h"

#include "temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace pelarin::telemetry {
namespace {

namespace fs = std::filesystem;

TEST(Discovery, MakesTheDryerADeviceWithSensorsAndAProblem)
{
    // The last argument is the number of plenums: with 2, plenums 1 and 2 get a config and 3 to 6
    // a removal, which makes the four removals expected below.
    const auto messages = discoveryMessages("homeassistant", "north-1", 2);
    std::map<std::string, QJsonObject> configs;
    int removals = 0;
    for (const auto& m : messages) {
        // An empty payload on a config topic tells Home Assistant to remove the entity, so it is
        // counted and not parsed as JSON.
        if (m.payload.empty()) {
            ++removals;
            continue;
        }
        QJsonParseError error {};
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(m.payload), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << m.payload;
        configs[m.topic] = doc.object();
    }
    EXPECT_EQ(removals, 4) << "plenums 3 to 6 are removed";
    // at() throws for a topic that was not announced, so a missing config fails the test here and
    // not with empty values later.
    const QJsonObject moisture = configs.at("homeassistant/sensor/pelarin_north-1/moisture_out/config");
    EXPECT_EQ(moisture["state_topic"].toString(), "pelarin/north-1/state");
    EXPECT_EQ(moisture["availability_topic"].toString(), "pelarin/north-1/availability");
    EXPECT_EQ(moisture["value_template"].toString(), "{{ value_json.moisture_out }}");
    EXPECT_EQ(moisture["unit_of_measurement"].toString(), "%");
    EXPECT_EQ(moisture["unique_id"].toString(), "pelarin_north-1_moisture_out");
    EXPECT_EQ(moisture["device"].toObject()["identifiers"].toArray()[0].toString(), "pelarin_north-1");
    const QJsonObject plenum = configs.at("homeassistant/sensor/pelarin_north-1/plenum_2_temp/config");
    EXPECT_EQ(plenum["unit_of_measurement"].toString(), "\u00B0F");
    // The template has to pick the plenum by its number, not by its position in a list.
    EXPECT_NE(plenum["value_template"].toString().indexOf("p.plenum == 2"), -1);
    const QJsonObject problem = configs.at("homeassistant/binary_sensor/pelarin_north-1/warning/config");
    EXPECT_EQ(problem["device_class"].toString(), "problem");
    // For the remaining sensors only the presence of a config under the expected topic is checked.
    for (const char* object : {"moisture_in", "moisture_setpoint", "grain_temp", "discharge_temp", "bushels_per_hour",
                               "total_bushels", "status", "plenum_1_temp"})
        EXPECT_TRUE(configs.count(std::string("homeassistant/sensor/pelarin_north-1/") + object + "/config")) << object;
}

TEST(Discovery, PrefixIsATopicPrefix)
{
    for (const char* good : {"homeassistant", "ha", "site/ha", "my_ha-1"}) EXPECT_TRUE(isValidDiscoveryPrefix(good)) << good;
    // Each character is allowed by itself, so only the length of 65 can be the reason for the
    // refusal.
    const std::string tooLong(65, 'a');
    // Refused are empty levels, a slash at either end, the MQTT wildcards and blanks. The list
    // holds C strings, hence the c_str() on the long one.
    for (const std::string bad : {"", "/ha", "ha/", "a//b", "ha/#", "ha/+", "h a", tooLong.c_str()})
        EXPECT_FALSE(isValidDiscoveryPrefix(bad)) << bad;
}

// Runs the parser against a map in place of the process environment. A test fills env before
// calling take(); an empty map means that no variable is set.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        password = dir / "pw";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its mode is changed. The newline is not part of the password: the tests expect plain
        // "secret".
        std::ofstream(password) << "secret\n";
        fs::permissions(password, fs::perms::owner_read | fs::perms::owner_write);
    }
    TelemetryArgs take(const std::vector<std::string>& args)
    {
        return takeTelemetryOptions(
            args,
            [this](const char* name) -> const char* {
                const auto it = env.find(name);
                // Null stands for an unset variable, as with getenv(). The pointer leads into the
                // map, so it holds only while that entry is unchanged.
                return it == env.end() ? nullptr : it->second.c_str();
            },
            [] { return std::string("panel-host"); });
    }
    test::TempDir dir;
    fs::path password;
    std::map<std::string, std::string> env;
};

TEST_F(OptionsTest, NoBrokerNoTelemetryAndOtherArgumentsStay)
{
    const TelemetryArgs a = take({"--port", "/dev/ttyUSB0", "--fullscreen"});
    EXPECT_TRUE(a.error.empty());
    // Having no broker is not an error: both the options and the error text stay empty.
    EXPECT_FALSE(a.options);
    EXPECT_EQ(a.rest, (std::vector<std::string> {"--port", "/dev/ttyUSB0", "--fullscreen"}));
}

TEST_F(OptionsTest, TakesOptionsOverTheEnvironment)
{
    // First round: every setting comes from the environment, and the command line carries only a
    // foreign option, which has to come back in rest.
    env = {{"PELARIN_MQTT", "mqtt://env-broker"}, {"PELARIN_MQTT_USER", "envuser"},
           {"PELARIN_MQTT_PASSWORD_FILE", password.string()}, {"PELARIN_DRYER_ID", "env-dryer"},
           {"PELARIN_MQTT_DISCOVERY", "none"}};
    TelemetryArgs a = take({"--disk", "/d"});
    ASSERT_TRUE(a.options) << a.error;
    EXPECT_EQ(a.options->broker.url.host, "env-broker");
    EXPECT_EQ(a.options->broker.user, "envuser");
    EXPECT_EQ(a.options->broker.password.reveal(), "secret");
    EXPECT_EQ(a.options->dryerId, "env-dryer");
    // The word none switches discovery off, which shows as an empty prefix.
    EXPECT_EQ(a.options->discoveryPrefix, "");
    EXPECT_EQ(a.rest, (std::vector<std::string> {"--disk", "/d"}));

    // Second round: the environment is still set, so these values show that the command line wins.
    // Both spellings are covered, --name=value and --name value.
    a = take({"--mqtt=mqtts://cli-broker:9000", "--dryer-id", "cli-1", "--mqtt-discovery", "site/ha", "--disk", "/d"});
    ASSERT_TRUE(a.options) << a.error;
    EXPECT_EQ(a.options->broker.url.text(), "mqtts://cli-broker:9000");
    EXPECT_EQ(a.options->dryerId, "cli-1");
    EXPECT_EQ(a.options->discoveryPrefix, "site/ha");

    // Third round: with nothing but a broker given, the dryer id falls back to the host name and
    // the prefix to its default.
    env.clear();
    a = take({"--mqtt", "mqtt://b"});
    ASSERT_TRUE(a.options);
    EXPECT_EQ(a.options->dryerId, "panel-host");
    EXPECT_EQ(a.options->discoveryPrefix, "homeassistant");
}

TEST_F(OptionsTest, BadValuesAreOneLineErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* start;
    };
    // Each case names the start of its message, which begins with the option at fault. The second
    // dryer id case has no broker, so a bad value is reported even when telemetry would stay off.
    // The password file exists and env is empty, which leaves the absent user as the only cause in
    // that case.
    const std::vector<Case> cases {
        {{"--mqtt"}, "--mqtt needs a value"},
        {{"--mqtt", "mqtt://b", "--dryer-id", "Dryer One"}, "--dryer-id: dryer id 'Dryer One'"},
        {{"--dryer-id", "x_y"}, "--dryer-id: "},
        {{"--mqtt", "http://b"}, "--mqtt: broker address"},
        {{"--mqtt", "mqtt://b", "--mqtt-password-file", password.string()}, "--mqtt-password-file: needs --mqtt-user"},
        {{"--mqtt", "mqtt://b", "--mqtt-discovery", "ha/#"}, "--mqtt-discovery: 'ha/#'"},
        {{"--mqtt", "mqtt://b", "--mqtt-ca", "/nonexistent"}, "--mqtt-ca: is for mqtts://"},
    };
    for (const Case& c : cases) {
        const TelemetryArgs a = take(c.args);
        EXPECT_FALSE(a.options);
        EXPECT_TRUE(a.error.starts_with(c.start)) << a.error;
        EXPECT_EQ(a.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace pelarin::telemetry
