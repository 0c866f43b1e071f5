/*
 * Checks the functions that turn request headers, form bodies, query values and command line
 * arguments into usable values. Input that does not fit gives no value instead of a guess, except
 * in safeNextPage, which falls back to "/". The tests call the functions directly with literal
 * strings and share no state, so they may run in any order.
 */
#include "web/http_util.h"
#include "web/web_options.h"

#include <gtest/gtest.h>

namespace pelarin::web {
namespace {

TEST(HttpUtil, TheSessionCookieOnceOrNotAtAll)
{
    EXPECT_EQ(cookieValue({"a=1; pelarin_session=abc; b=2"}, "pelarin_session"), "abc");
    EXPECT_EQ(cookieValue({"pelarin_session = abc "}, "pelarin_session"), "abc");
    EXPECT_EQ(cookieValue({"a=1", "pelarin_session=abc"}, "pelarin_session"), "abc");
    EXPECT_FALSE(cookieValue({"x_pelarin_session=abc"}, "pelarin_session"));
    // Two cookies of the same name give nothing, whether they share a header or come in two,
    // because neither has a better claim to be the real one.
    EXPECT_FALSE(cookieValue({"pelarin_session=abc; pelarin_session=def"}, "pelarin_session"));
    EXPECT_FALSE(cookieValue({"pelarin_session=abc", "pelarin_session=def"}, "pelarin_session"));
    EXPECT_FALSE(cookieValue({""}, "pelarin_session"));
}

TEST(HttpUtil, SignInForms)
{
    // A plus must become a space before the percent codes are decoded. The other way round, %2B
    // would turn into a plus and then into a space, and the password would be wrong.
    const auto form = parseForm("username=anna+b&password=p%40ss%2Bw%C3%B6rd&next=%2Fdryer%2Fd1");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("username"), "anna b");
    EXPECT_EQ(form->at("password"), "p@ss+w\xc3\xb6rd");
    EXPECT_EQ(form->at("next"), "/dryer/d1");
    EXPECT_TRUE(parseForm(""));
    // The last three decode to bytes that are not valid UTF-8: stray bytes, an overlong slash and
    // a surrogate half. A repeated name is refused too.
    for (const char* bad : {"a=%zz", "a=%4", "a=%", "a=1&a=2", "a=%ff%fe", "a=%c0%af", "a=%ed%a0%80"})
        EXPECT_FALSE(parseForm(bad)) << bad;
    EXPECT_FALSE(parseForm("a=1&b=2&c=3", 2));
}

TEST(HttpUtil, PostsOnlyFromThisHost)
{
    // A missing origin passes. One that is present must match host and port, while either scheme
    // will do.
    EXPECT_TRUE(originAllowed("", "127.0.0.1:8080"));
    EXPECT_TRUE(originAllowed("http://127.0.0.1:8080", "127.0.0.1:8080"));
    EXPECT_TRUE(originAllowed("https://dryers.farm", "dryers.farm"));
    EXPECT_FALSE(originAllowed("http://evil.example", "127.0.0.1:8080"));
    EXPECT_FALSE(originAllowed("http://127.0.0.1:8081", "127.0.0.1:8080"));
    EXPECT_FALSE(originAllowed("null", "127.0.0.1:8080"));
    EXPECT_FALSE(originAllowed("http://127.0.0.1:8080", ""));
}

TEST(HttpUtil, BackOnlyToOurPages)
{
    EXPECT_EQ(safeNextPage("/dryer/farm-01"), "/dryer/farm-01");
    for (const char* away : {"", "/", "//evil.example", "https://evil.example", "/dryer/", "/dryer/Farm",
                             "/dryer/a/../../x", "/dryer/farm-01/history.csv", "javascript:alert(1)"})
        EXPECT_EQ(safeNextPage(away), "/") << away;
}

TEST(HttpUtil, GraphHours)
{
    // The range is 1 to 720 hours, so at most 30 days. The eleven-digit value must be refused, not
    // wrapped into range.
    EXPECT_EQ(graphHours(std::nullopt, 24), 24);
    EXPECT_EQ(graphHours(std::string("1"), 24), 1);
    EXPECT_EQ(graphHours(std::string("720"), 24), 720);
    for (const char* bad : {"0", "721", "", "-1", "1.5", "24h", " 24", "99999999999"})
        EXPECT_FALSE(graphHours(std::string(bad), 24)) << bad;
}

TEST(WebOptions, DefaultsAndRefusals)
{
    const auto ok = parseWebOptions({"--broker", "mqtt://h", "--data", "/var/lib/pelarin-web"}, "/home/x/.local/share");
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->listenAddress, "127.0.0.1");
    EXPECT_EQ(ok.options->listenPort, 8080);
    EXPECT_EQ(ok.options->users, "/var/lib/pelarin-web/users");
    EXPECT_EQ(ok.options->chartJs, kDefaultChartJs);

    const auto v6 = parseWebOptions({"--broker", "mqtt://h", "--listen", "[::]:8443"}, "/d");
    ASSERT_TRUE(v6.options);
    EXPECT_EQ(v6.options->listenAddress, "::");
    EXPECT_EQ(v6.options->data, "/d/pelarin-web");

    EXPECT_TRUE(parseWebOptions({"--add-user", "anna"}, "/d").options);  // no broker needed for that
    // An IPv6 address needs brackets, as ::1:8080 does not show where the port begins.
    const std::vector<std::vector<std::string>> bad {
        {},
        {"--broker"},
        {"--broker", "mqtt://h", "--listen", "8080"},
        {"--broker", "mqtt://h", "--listen", "localhost:8080"},
        {"--broker", "mqtt://h", "--listen", "127.0.0.1:0"},
        {"--broker", "mqtt://h", "--listen", "::1:8080"},
        {"--broker", "mqtt://h", "--tls-cert", "c.pem"},
        {"--broker", "mqtt://h", "--stats-interval", "-1"},
        {"--broker", "mqtt://h", "--password", "secret"},
        {"--add-user", "a", "--remove-user", "b"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parseWebOptions(args, "/d").options) << (args.empty() ? "" : args.back());
}

}  // namespace
}  // namespace pelarin::web
