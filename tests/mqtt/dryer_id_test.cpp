#include "mqtt/dryer_id.h"

#include <gtest/gtest.h>

namespace pelarin::mqtt {
namespace {

TEST(DryerId, TakesOnlyLowerCaseLettersDigitsAndHyphens)
{
    for (const char* good : {"a", "dryer-1", "0", "north-farm-dryer-2", "abcdefghijklmnopqrstuvwxyz012345"})
        EXPECT_TRUE(checkDryerId(good)) << good;
    for (const char* bad : {"", "Dryer", "dryer_1", "dryer 1", "dryer/1", "+", "#", "dryer.farm", "ä",
                            "abcdefghijklmnopqrstuvwxyz0123456"}) {
        const auto id = checkDryerId(bad);
        EXPECT_FALSE(id) << bad;
        EXPECT_NE(id.error().find("1 to 32"), std::string::npos);
    }
}

TEST(DryerId, IsMadeFromTheHostName)
{
    struct Case {
        const char* host;
        const char* id;
    };
    for (const Case& c : {Case {"panel", "panel"}, Case {"Farm_PC.local", "farm-pc"}, Case {"--x--y--", "x-y"},
                          Case {"", "dryer"}, Case {"___", "dryer"}, Case {"Ünïcode-Host", "n-code-host"},
                          Case {"a-very-long-host-name-of-forty-characters", "a-very-long-host-name-of-forty-c"},
                          Case {"abcdefghijklmnopqrstuvwxyz01234-5", "abcdefghijklmnopqrstuvwxyz01234"}}) {
        const std::string id = dryerIdFromHostName(c.host);
        EXPECT_EQ(id, c.id) << c.host;
        EXPECT_TRUE(isValidDryerId(id)) << id;
    }
    EXPECT_TRUE(isValidDryerId(defaultDryerId()));
}

}  // namespace
}  // namespace pelarin::mqtt
