#include "mqtt/broker_url.h"
#include "mqtt/topics.h"

#include <gtest/gtest.h>

namespace pelarin::mqtt {
namespace {

struct UrlCase {
    const char* text;
    bool tls;
    const char* host;
    std::uint16_t port;
    const char* paho;
};

class GoodUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(GoodUrl, Parses)
{
    const UrlCase& c = GetParam();
    const auto url = parseBrokerUrl(c.text);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->tls, c.tls);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->pahoUri(), c.paho);
    // The normal form reads back as the same address.
    EXPECT_EQ(*parseBrokerUrl(url->text()), *url);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, GoodUrl,
    ::testing::Values(UrlCase {"mqtt://broker.farm", false, "broker.farm", 1883, "tcp://broker.farm:1883"},
                      UrlCase {"mqtts://broker.farm", true, "broker.farm", 8883, "ssl://broker.farm:8883"},
                      UrlCase {"MQTT://Broker.Farm:1884/", false, "broker.farm", 1884, "tcp://broker.farm:1884"},
                      UrlCase {"mqtts://10.0.0.5:443", true, "10.0.0.5", 443, "ssl://10.0.0.5:443"},
                      UrlCase {"mqtt://[::1]:1883", false, "::1", 1883, "tcp://[::1]:1883"},
                      UrlCase {"mqtts://[fe80::1]", true, "fe80::1", 8883, "ssl://[fe80::1]:8883"},
                      UrlCase {"mqtt://my_host:65535", false, "my_host", 65535, "tcp://my_host:65535"}));

TEST(BrokerUrl, RefusesWhatIsNotAnAddress)
{
    for (const char* text : {"", "broker.farm", "http://broker.farm", "tcp://broker.farm", "ws://x", "mqtt://",
                             "mqtt://:1883", "mqtt://host:", "mqtt://host:0", "mqtt://host:65536", "mqtt://host:12a",
                             "mqtt://host:-1", "mqtt://host/path", "mqtt://host:1883/x", "mqtt://host?x=1",
                             "mqtt://ho st", "mqtt://host;rm -rf", "mqtt://[::1", "mqtt://[::1]x", "mqtt://[nothex]",
                             "mqtt://[]:1883", "mqtt://host:123456"}) {
        const auto url = parseBrokerUrl(text);
        EXPECT_FALSE(url) << text;
        EXPECT_TRUE(url.error().starts_with("broker address: ")) << url.error();
    }
}

TEST(BrokerUrl, NeverRepeatsALoginGivenInTheAddress)
{
    const auto url = parseBrokerUrl("mqtt://panel:hunter2@broker.farm");
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error().find("hunter2"), std::string::npos) << url.error();
    EXPECT_NE(url.error().find("password file"), std::string::npos);
}

TEST(BrokerUrl, QuotesHostileTextSafely)
{
    const auto url = parseBrokerUrl("mqtt://a\nFAKE LOG LINE\x1b[31m");
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error().find('\n'), std::string::npos);
    EXPECT_EQ(url.error().find('\x1b'), std::string::npos);
}

TEST(Topics, AreUnderTheDryerId)
{
    EXPECT_EQ(dryerTopic("north-1", kStateTopic), "pelarin/north-1/state");
    EXPECT_EQ(dryerTopic("north-1", kGraphLogTopic), "pelarin/north-1/log/graph");
    EXPECT_EQ(everyDryerTopic(kHistoryTopic), "pelarin/+/history");
}

TEST(Topics, SplitOnlyWellFormedTopics)
{
    const DryerTopic t = splitDryerTopic("pelarin/north-1/log/graph");
    EXPECT_EQ(t.dryerId, "north-1");
    EXPECT_EQ(t.leaf, "log/graph");
    for (const char* bad : {"pelarin/North/state", "pelarin//state", "pelarin/x", "pelarin/x/", "other/x/state",
                            "pelarinx/x/state", "pelarin/+/state", "pelarin/#"})
        EXPECT_TRUE(splitDryerTopic(bad).dryerId.empty()) << bad;
}

}  // namespace
}  // namespace pelarin::mqtt
