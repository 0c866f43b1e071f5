/*
 * Tests the JSON writer in two ways: by reading its output back with Qt's parser, and by comparing
 * the exact text where the form of an escape matters.
 */
#include "telemetry/json_writer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pelarin::telemetry {
namespace {

// The string as a JSON reader gets it back, or "<invalid>".
std::string roundTrip(std::string_view text)
{
    JsonWriter w;
    w.beginObject().key("v").value(text).endObject();
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(w.text()), &error);
    // A marker instead of an empty string, so that a parse failure cannot pass for a correctly
    // returned empty value.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return "<invalid>";
    return doc.object().value("v").toString().toStdString();
}

TEST(JsonWriter, HostileStringsComeBackAsTheyWere)
{
    // The entry with a NUL gives its length of 12, because a plain literal would end at that byte.
    const std::string hostile[] {
        "",
        "plain",
        "quote \" and backslash \\ and slash /",
        "\"}, \"injected\": true, \"x\": \"",
        "line\nbreak\r\ttab\b\f",
        std::string("nul \0 inside", 12),
        "\x01\x1f\x7f",
        "</script><script>alert(1)</script>",
        "\xE2\x80\xA8 line separators \xE2\x80\xA9",
        "pässwörd ° 温度 😀",
        "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED",
    };
    for (const std::string& s : hostile) EXPECT_EQ(roundTrip(s), s) << jsonQuote(s);
}

TEST(JsonWriter, EscapesWhatCouldBreakOutOfAPage)
{
    EXPECT_EQ(jsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonQuote("\n\x01"), "\"\\n\\u0001\"");
    // Escaping the less-than sign is enough to keep a closing script tag from ending the element
    // around the JSON; the slash and the greater-than sign stay as they are.
    EXPECT_EQ(jsonQuote("</x>"), "\"\\u003c/x>\"");
    EXPECT_EQ(jsonQuote("\xE2\x80\xA8"), "\"\\u2028\"");
}

TEST(JsonWriter, InvalidUtf8BecomesReplacementCharacters)
{
    // The inputs include overlong forms, a surrogate, a value above U+10FFFF and sequences cut off
    // at the end. Each has to yield at least one U+FFFD and still be valid JSON.
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "a\xE2\x82"}) {
        const std::string quoted = jsonQuote(bad);
        EXPECT_NE(quoted.find("\xEF\xBF\xBD"), std::string::npos) << bad;
        EXPECT_NE(roundTrip(bad), "<invalid>");
    }
    EXPECT_EQ(roundTrip("ok\xFFok"), "ok\xEF\xBF\xBDok");
}

TEST(JsonWriter, NestsWithCommasAndTenths)
{
    JsonWriter w;
    w.beginObject();
    w.key("a").value(1);
    // tenths() places the decimal point itself: 155 becomes 15.5, and -5 becomes -0.5, keeping its
    // sign although the whole part is zero.
    w.key("b").beginArray().value(true).null().tenths(155).tenths(-5).tenths(0).endArray();
    w.key("c").beginObject().key("d").value("e").endObject();
    w.endObject();
    EXPECT_EQ(w.text(), R"({"a":1,"b":[true,null,15.5,-0.5,0.0],"c":{"d":"e"}})");
    EXPECT_EQ(tenthsNumber(65526), "6552.6");
}

}  // namespace
}  // namespace pelarin::telemetry
