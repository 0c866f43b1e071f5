#include "mqtt/broker_settings.h"
#include "mqtt/paho_options.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pelarin::mqtt {
namespace {

namespace fs = std::filesystem;

class BrokerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        password = dir / "password";
        std::ofstream(password) << "pw-123\n";
        fs::permissions(password, fs::perms::owner_read | fs::perms::owner_write);
        ca = dir / "ca.crt";
        std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    }
    test::TempDir dir;
    fs::path password;
    fs::path ca;
};

TEST_F(BrokerSettingsTest, LoadsEverything)
{
    const auto s = loadBrokerSettings({"mqtts://broker.farm", "panel", password, ca});
    ASSERT_TRUE(s) << s.error();
    EXPECT_TRUE(s->url.tls);
    EXPECT_EQ(s->user, "panel");
    EXPECT_EQ(s->password.reveal(), "pw-123");
    EXPECT_EQ(s->caFile, ca);
}

TEST_F(BrokerSettingsTest, NamesTheOptionThatIsWrong)
{
    struct Case {
        BrokerOptionValues values;
        const char* start;
    };
    const std::vector<Case> cases {
        {{"", "", {}, {}}, "--mqtt: "},
        {{"http://x", "", {}, {}}, "--mqtt: broker address"},
        {{"mqtt://x", "", password, {}}, "--mqtt-password-file: needs --mqtt-user"},
        {{"mqtt://x", "u", dir / "none", {}}, "--mqtt-password-file: password file"},
        {{"mqtt://x", "", {}, ca}, "--mqtt-ca: is for mqtts://"},
        {{"mqtts://x", "", {}, password}, "--mqtt-ca: certificate authority"},
        {{"mqtt://x", "a\nb", {}, {}}, "--mqtt-user: holds a control character"},
        {{"mqtt://x", std::string(257, 'u'), {}, {}}, "--mqtt-user: longer"},
    };
    for (const Case& c : cases) {
        const auto s = loadBrokerSettings(c.values);
        ASSERT_FALSE(s) << c.start;
        EXPECT_TRUE(s.error().starts_with(c.start)) << s.error();
    }
    // Another program's names.
    const auto s = loadBrokerSettings({"mqtt://x", "", password, {}}, {"--broker", "--broker-user", "--broker-password-file", "--broker-ca"});
    EXPECT_EQ(s.error(), "--broker-password-file: needs --broker-user too");
}

TEST_F(BrokerSettingsTest, ConnectOptionsCarryTheLoginTlsAndWill)
{
    const auto s = loadBrokerSettings({"mqtts://broker.farm:8884", "panel", password, ca});
    ASSERT_TRUE(s);
    SessionSettings session;
    session.clientId = clientIdFor("pelarin-panel", "north-1");
    session.cleanSession = false;
    session.keepAlive = std::chrono::seconds(20);
    session.will = WillMessage {"pelarin/north-1/availability", "offline", 1, true};
    const ::mqtt::connect_options o = makeConnectOptions(*s, session);
    EXPECT_EQ(session.clientId, "pelarin-panel-north-1");
    EXPECT_EQ(o.get_user_name(), "panel");
    EXPECT_EQ(o.get_password_str(), "pw-123");
    EXPECT_FALSE(o.is_clean_session());
    EXPECT_EQ(o.get_keep_alive_interval(), std::chrono::seconds(20));
    EXPECT_EQ(o.get_will_options().get_topic(), "pelarin/north-1/availability");
    EXPECT_EQ(o.get_will_options().get_payload_str(), "offline");
    EXPECT_TRUE(o.get_will_options().is_retained());
    EXPECT_EQ(o.get_ssl_options().get_trust_store(), ca.string());
    EXPECT_TRUE(o.get_ssl_options().get_enable_server_cert_auth());
    EXPECT_TRUE(o.get_ssl_options().get_verify());
    EXPECT_FALSE(o.get_automatic_reconnect());
}

TEST(ClientId, IsCut)
{
    EXPECT_EQ(clientIdFor("p", std::string(100, 'd')).size(), kMaxClientIdLength);
}

TEST(FailureText, WordsTheBrokersRefusals)
{
    EXPECT_EQ(failureText(4), "the broker refused the login (bad user name or password)");
    EXPECT_EQ(failureText(5), "the broker refused the login (not authorized)");
    EXPECT_EQ(failureText(-1, "TCP/TLS connect failure\n"), "code -1: TCP/TLS connect failure\\x0A");
}

}  // namespace
}  // namespace pelarin::mqtt
