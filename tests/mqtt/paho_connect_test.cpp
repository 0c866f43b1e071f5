// The connect options against a real mosquitto: the login, a refused login,
// TLS with the test's own authority, and the checks TLS must make.

#include "mosquitto_broker.h"
#include "mqtt/paho_options.h"
#include "mqtt_subscriber.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pelarin::mqtt {
namespace {

using test::MosquittoBroker;

struct Outcome {
    bool connected = false;
    std::string failure;
};

Outcome tryConnect(const BrokerSettings& broker)
{
    static int n = 0;
    auto client = makeClient(broker, "paho-connect-test-" + std::to_string(n++));
    SessionSettings session;
    session.connectTimeout = std::chrono::seconds(5);
    try {
        client->connect(makeConnectOptions(broker, session))->wait();
        client->disconnect()->wait();
        return {true, {}};
    } catch (const ::mqtt::exception& e) {
        return {false, failureText(e.get_return_code(), e.get_message())};
    }
}

BrokerSettings settingsFor(const MosquittoBroker& broker, const std::string& url, const std::filesystem::path& ca = {})
{
    auto s = loadBrokerSettings({url, broker.user(), broker.passwordFile(), ca});
    if (!s) throw std::runtime_error(s.error());
    return std::move(*s);
}

TEST(PahoConnect, LogsInAndPublishes)
{
    MosquittoBroker broker;
    test::MqttSubscriber watcher(broker, "pelarin/#");
    BrokerSettings s = settingsFor(broker, broker.url());
    auto client = makeClient(s, "will-test");
    SessionSettings session;
    session.keepAlive = std::chrono::seconds(2);
    session.will = WillMessage {"pelarin/t/availability", "offline", 1, true};
    client->connect(makeConnectOptions(s, session))->wait();
    client->publish("pelarin/t/availability", "online", 1, true)->wait();
    ASSERT_TRUE(watcher.waitForMessage("pelarin/t/availability", std::chrono::seconds(5)));
    EXPECT_EQ(watcher.messagesOn("pelarin/t/availability").front().payload, "online");
    client->disconnect()->wait();
}

TEST(PahoConnect, AWrongPasswordIsRefusedInWords)
{
    MosquittoBroker broker;
    const std::filesystem::path wrong = broker.folder() / "wrong-password";
    {
        std::ofstream(wrong) << "not-the-password\n";
        std::filesystem::permissions(wrong, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    auto s = loadBrokerSettings({broker.url(), broker.user(), wrong, {}});
    ASSERT_TRUE(s);
    const Outcome o = tryConnect(*s);
    EXPECT_FALSE(o.connected);
    EXPECT_NE(o.failure.find("refused the login"), std::string::npos) << o.failure;
    EXPECT_EQ(o.failure.find("not-the-password"), std::string::npos);
}

TEST(PahoConnect, TlsWithTheTestsAuthority)
{
    MosquittoBroker broker(MosquittoBroker::Options {.tls = true});
    EXPECT_TRUE(tryConnect(settingsFor(broker, broker.url(), broker.caFile())).connected);
    // The same with a subscriber on it: the broker answers over TLS.
    test::MqttSubscriber watcher(broker, "pelarin/#");
}

TEST(PahoConnect, TlsRefusesAnotherAuthority)
{
    MosquittoBroker broker(MosquittoBroker::Options {.tls = true});
    test::TempDir other;
    const auto foreign = test::makeTestCertificates(other.path());
    const Outcome o = tryConnect(settingsFor(broker, broker.url(), foreign.caFile));
    EXPECT_FALSE(o.connected);
}

TEST(PahoConnect, TlsRefusesACertificateForAnotherName)
{
    MosquittoBroker broker(MosquittoBroker::Options {.tls = true, .serverName = "elsewhere.test", .certificateNamesLoopback = false});
    const Outcome o = tryConnect(settingsFor(broker, broker.url(), broker.caFile()));
    EXPECT_FALSE(o.connected);
}

TEST(PahoConnect, PlainToATlsBrokerFails)
{
    MosquittoBroker broker(MosquittoBroker::Options {.tls = true});
    const Outcome o = tryConnect(settingsFor(broker, "mqtt://127.0.0.1:" + std::to_string(broker.port())));
    EXPECT_FALSE(o.connected);
}

}  // namespace
}  // namespace pelarin::mqtt
