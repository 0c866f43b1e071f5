#pragma once
// The setup menus' own rules: which buttons the dryer's configuration shows,
// and the three yes/no questions that queue a write themselves.

#include "link/dryer_state.h"

#include <cstdint>
#include <string_view>

namespace pelarin::setup {

struct MenuInputs {
    std::uint8_t dryerTypeFlags = 0;
    std::uint8_t dryingMode = 0;
    std::uint8_t samplerSettings = 0;
    std::uint8_t panelSwitches2 = 0;

    static MenuInputs from(const link::ByteTable& shadow);

    bool burnerModeShown() const { return !(dryerTypeFlags & 0x20); }
    bool meterRollReverseShown() const { return (panelSwitches2 & 0x02) && !(dryerTypeFlags & 0x20); }
    bool samplerShown() const { return samplerSettings & 0x80; }
    bool dryerModelShown() const { return panelSwitches2 & 0x04; }
    bool batchesShown() const { return dryingMode != 0; }
};

struct Question {
    std::string_view text;
    std::string_view caption;
};

// Temp Scale: the question for the units now in use.
Question unitsQuestion(bool metric);
// Yes to it: the other units at once on every screen, and bit 7 of
// ViewAndSelectFlags to the dryer (from the dryer's flags, never from a
// stale request byte, so the safety bits go back unchanged).
void switchUnits(link::DryerState& state);

// Meter Roll Reverse: the question for the option as the dryer has it (or as last queued).
Question meterRollReverseQuestion(const link::DryerState& state);
void toggleMeterRollReverse(link::DryerState& state);
inline constexpr std::string_view kMeterRollReverseCaption = " METERING ROLL REVERSE OPTION";

// Batches.
inline constexpr Question kBatchCounterQuestion {"Do wish to clear the batch counter?", "BATCH COUNTER"};
void clearBatchCounter(link::DryerState& state);

}  // namespace pelarin::setup
