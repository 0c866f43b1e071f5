#pragma once
// What the status chart shows: eight rows of the short-term log, the scroll
// position that pages back through up to 144 samples and returns to the
// newest 15 seconds after the last scroll, the texts of a row and the
// data-logger corner. The chart window only draws what comes out of here.

#include "logging/log_prompts.h"
#include "logging/trend_record.h"
#include "platform/ce_paths.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelarin::logging {

inline constexpr int kChartRows = 8;
inline constexpr int kChartHoldSeconds = 15;

// The scroll bar as the screen sets it: positions 0 to `maximum`, where
// `maximum` (n - 7) shows the newest rows.
struct ChartScrollBar {
    bool shown = false;
    int maximum = 0;
    int page = kChartRows;
    int position = 0;
};

enum class ChartScroll { LineUp, LineDown, PageUp, PageDown, ThumbReleased };

class StatusChartScroll {
public:
    // Takes the number of records available (ShortLogRecordCount): with nine
    // or more the scroll bar is shown, and it follows the newest rows unless
    // the operator scrolled within the last 15 seconds.
    void sync(std::uint32_t records);

    // Line up -1, line down +1, page up -8, page down +8, or the released
    // thumb's place; a position off the newest rows holds for 15 seconds.
    void scroll(ChartScroll action, int thumbPosition = 0);
    // The 1-second task: one second less of the hold.
    void holdStep();

    ChartScrollBar bar() const;
    // Newest records left out below the rows shown: 0 at the bottom.
    std::uint32_t skip() const;
    int holdSeconds() const { return hold_; }  // ChartHoldSeconds

private:
    int newest() const { return records_ - (kChartRows - 1); }
    bool shown() const { return records_ > kChartRows; }

    int records_ = 0;
    int position_ = 0;
    int hold_ = 0;
};

// The cells of a row: time, grain temperature, incoming moisture, outgoing
// moisture, outgoing temperature, metering-roll output. UTF-8.
using ChartRow = std::array<std::string, 6>;
ChartRow chartRow(const TrendRecord& record, bool metric);

// The data-logger corner: "ON" with the used space while the logger is on
// and the dryer unloads, else "OFF".
struct ChartCorner {
    bool on = false;
    std::string state;  // "ON" or "OFF"
    std::string used;   // "%d%%" or "FULL" under "ON"; empty under "OFF"
};
ChartCorner chartCorner(bool loggingOn, bool unloading, int usedPercent);

// CLEAR TABLE: asks first; true when the table was cleared (the chart is
// repainted). A deletion that fails is said so.
bool clearShortLogTable(const platform::CePaths& paths, const Asker& ask);

// The sample times the dialog offers, in minutes.
inline constexpr std::array<int, 4> kSampleMinutes {1, 5, 10, 15};
// A stored sample time the dialog does not offer is replaced by this one.
inline constexpr int kRepairedSampleMinutes = 5;
bool isOfferedSampleTime(int minutes);

}  // namespace pelarin::logging
