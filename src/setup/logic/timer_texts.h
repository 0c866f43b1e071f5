#pragma once
// What the timer selection screen and the batch drying timers panel show,
// decided from the StatusShadow.

#include "link/dryer_state.h"

#include <cstdint>
#include <string>

namespace pelarin::setup {

// Timer screen: a timer's setting as "%03d Minutes" and "%02d Seconds".
std::string minutesLine(int totalSeconds);
std::string secondsLine(int totalSeconds);

// The out-of-grain panel's green lines: the previous load time, or why there is none.
struct PreviousLoadLines {
    std::string first;
    std::string second;
};
PreviousLoadLines previousLoadLines(std::uint8_t moistureControlType, std::uint32_t previousLoadSeconds);

// Batch drying timers panel.
struct BatchTimersView {
    bool dual = false;       // high and low heat rows in the dry column
    bool averaging = false;  // the three words instead of the dry time
};
BatchTimersView batchTimersView(const link::ByteTable& shadow);
// A preset as "%02d Min %02d Sec".
std::string presetLine(int totalSeconds);

}  // namespace pelarin::setup
