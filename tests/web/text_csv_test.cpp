/*
 * Checks how values become text for pages and for CSV downloads. The page side escapes HTML,
 * formats figures and judges whether a status colour is dark; the CSV side quotes single cells and
 * builds whole rows. These are plain conversions without shared state.
 */
#include "web/csv.h"
#include "web/text.h"

#include <gtest/gtest.h>

namespace pelarin::web {
namespace {

TEST(WebText, EscapesEverythingHtmlCanMisread)
{
    EXPECT_EQ(htmlEscape(R"(<script>alert("x")</script> & 'y')"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;y&#39;");
    EXPECT_EQ(htmlEscape("0205 - BURNER #1"), "0205 - BURNER #1");
}

TEST(WebText, FiguresAsThePanelShowsThem)
{
    EXPECT_EQ(formatTemperature(212, true), "100 \u00b0C");
    // Zero Fahrenheit is -17.8 Celsius. Figures are cut toward zero, so this gives -17 and neither
    // the rounded nor the floored -18.
    EXPECT_EQ(formatTemperature(0, true), "-17 \u00b0C");
    EXPECT_EQ(formatTemperature(96.9, false), "96 \u00b0F");
    EXPECT_EQ(formatTemperature(-40.5, false), "-40 \u00b0F");
    EXPECT_EQ(formatTemperature(std::nullopt, false), "\u2014");
    EXPECT_EQ(formatMoisture(15.2), "15.2 %");
    EXPECT_EQ(formatPercent(62.7), "62 %");
    // Thousands are set apart by a thin space, U+2009.
    EXPECT_EQ(formatWhole(48211), "48\u2009211");
    EXPECT_EQ(formatWhole(999), "999");
}

TEST(WebText, DarkStatusColours)
{
    // Full blue is dark but full red is not, so the channels cannot weigh the same. Text that is
    // not a hex colour counts as not dark.
    EXPECT_TRUE(isDarkColour("#0000ff"));
    EXPECT_TRUE(isDarkColour("#c80000"));
    EXPECT_FALSE(isDarkColour("#00ff00"));
    EXPECT_FALSE(isDarkColour("#ff0000"));
    EXPECT_FALSE(isDarkColour("#ffff00"));
    EXPECT_FALSE(isDarkColour("green"));
}

TEST(WebCsv, CellsAreQuotedAndSafeForSpreadsheets)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A cell that begins like a formula gets an apostrophe, which goes inside the quotes when the
    // cell needs them too.
    const Case cases[] = {
        {"MAIN I/O", "MAIN I/O"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(csvText(c.in), c.out) << c.in;
}

TEST(WebCsv, RowsCarryWhatWasPublished)
{
    HistoryRecord h {42, 1797560104, {2, 5, "0205", "FAN/HEATER #1", "0205 - BURNER #1 GRAIN OVERHEAT"}};
    EXPECT_EQ(historyCsvRow(h), "42,2026-12-18T02:15:04Z,2,5,0205,FAN/HEATER #1,0205 - BURNER #1 GRAIN OVERHEAT\r\n");
    // The -3.5 gets no apostrophe, unlike the text -2 above, because numbers are written as
    // numbers.
    GraphRecord g {1797560104, 21.4, 15.2, 187, -3.5, 96.5, 62};
    EXPECT_EQ(graphCsvRow(g), "2026-12-18T02:15:04Z,21.4,15.2,187,-3.5,96.5,62\r\n");
    EXPECT_EQ(graphCsvHeader(), "time,moisture_in,moisture_out,grain_temp_f,temp_in_f,temp_out_f,meter_roll_speed\r\n");
}

}  // namespace
}  // namespace pelarin::web
