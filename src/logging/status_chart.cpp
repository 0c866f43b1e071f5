/*
 * Works out the chart's scroll position and texts without drawing anything. sync() takes the
 * record count and settles the position, scroll() moves it and starts the hold, and holdStep()
 * runs the hold down. skip() then turns the position, counted from the oldest record, into the
 * number of newest records to leave out, the form ShortLogRead takes. Rows are decoded from the
 * byte layout that buildTrendRecord writes.
 */
#include "logging/status_chart.h"

#include "logging/short_log.h"
#include "status/logic/temperature.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::logging {

namespace {

template <typename... Args>
std::string format(const char* picture, Args... args)
{
    // Longer text is cut to 47 characters.
    char text[48];
    std::snprintf(text, sizeof text, picture, args...);
    return text;
}

// 153 becomes "15.3%".
std::string moisture(int tenths) { return format("%d.%d%%", tenths / 10, tenths % 10); }

// Temperatures go through the panel's one helper; a value below 0 F reads
// as such rather than as a number near 65535.
std::string temperature(int fahrenheit, bool metric)
{
    return status::FormatTemperature(static_cast<std::int16_t>(fahrenheit), true, true, metric);
}

}  // namespace

void StatusChartScroll::sync(std::uint32_t records)
{
    records_ = static_cast<int>(std::min<std::uint32_t>(records, kShortLogMaxRecords));
    if (!shown()) {
        position_ = 0;
        return;
    }
    // While held, the position is kept rather than the skip, so the same rows stay in view as the
    // count grows. At the cap of 144 the count stands still, and each new record moves the rows by
    // one.
    position_ = hold_ > 0 ? std::clamp(position_, 0, newest()) : newest();
}

void StatusChartScroll::scroll(ChartScroll action, int thumbPosition)
{
    if (!shown()) return;
    int position = position_;
    switch (action) {
    case ChartScroll::LineUp: position -= 1; break;
    case ChartScroll::LineDown: position += 1; break;
    case ChartScroll::PageUp: position -= kChartRows; break;
    case ChartScroll::PageDown: position += kChartRows; break;
    case ChartScroll::ThumbReleased: position = thumbPosition; break;
    }
    // Limited to the range, then to the last full page, as a scroll bar does.
    position_ = std::min(std::clamp(position, 0, records_), newest());
    // From 137 of 144 records, page up gives 129 and a hold of 15; page down returns to 137 and
    // ends the hold at once.
    hold_ = position_ != newest() ? kChartHoldSeconds : 0;
}

void StatusChartScroll::holdStep()
{
    // Only the count changes here; the position goes back to the newest rows at the next sync()
    // after it reaches 0.
    if (hold_ > 0) --hold_;
}

ChartScrollBar StatusChartScroll::bar() const
{
    return {shown(), shown() ? newest() : 0, kChartRows, position_};
}

std::uint32_t StatusChartScroll::skip() const
{
    // With 144 records the newest position is 137, so position 129 leaves out 8.
    return shown() ? static_cast<std::uint32_t>(newest() - position_) : 0;
}

ChartRow chartRow(const TrendRecord& record, bool metric)
{
    const auto& b = record.bytes;
    const int hour = b[13];
    // Hour 0 reads as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // Word 0 is in whole degrees and word 6 in tenths, so only the latter is divided: 1234 becomes
    // 123. The signed cast has to come before the division, or a value below zero would be divided
    // as a large positive one.
    return {
        format("%2d:%.2d%s %d/%d", hour12, int {b[14]}, hour < 12 ? "AM" : "PM", int {b[16]}, int {b[17]}),
        temperature(static_cast<std::int16_t>(record.word(0)), metric),
        moisture(record.word(4)),
        moisture(record.word(8)),
        temperature(static_cast<std::int16_t>(record.word(6)) / 10, metric),
        format("%d %%", int {record.word(10)}),
    };
}

ChartCorner chartCorner(bool loggingOn, bool unloading, int usedPercent)
{
    if (!loggingOn || !unloading) return {false, "OFF", ""};
    return {true, "ON", usedPercent >= 100 ? "FULL" : format("%d%%", usedPercent)};
}

bool clearShortLogTable(const platform::CePaths& paths, const Asker& ask)
{
    const Prompt question {"Are you sure you want to clear table?", "DELETE SHORT TERM DATA-LOG FILES!",
                           PromptButtons::YesNo, PromptIcon::Exclamation};
    if (ask(question) != PromptAnswer::Yes) return false;
    if (!ShortLogClear(paths)) {
        ask({"Could not delete the short term data log files.", "FAILED TO DELETE", PromptButtons::Ok,
             PromptIcon::Stop});
    }
    // Also true after a failed deletion: false means only that the answer was not Yes.
    return true;
}

bool isOfferedSampleTime(int minutes)
{
    return std::find(kSampleMinutes.begin(), kSampleMinutes.end(), minutes) != kSampleMinutes.end();
}

}  // namespace pelarin::logging
