/*
 * Queues the request to save or restore the user settings, and builds the texts of the system
 * information and release notes screens. The request goes out inside the dryer's flags byte, while
 * the text functions only format their arguments and constants and change no state.
 */
#include "setup/logic/system_rules.h"

#include "link/command_table.h"
#include "setup/logic/working_copy.h"

#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

void requestUserSettings(link::DryerState& state, UserSettingsRequest request)
{
    // The dryer's flags (or a change of them still on its way) without
    // either request bit, then only the one asked for.
    const std::size_t at = link::fieldInfo(FieldId::ViewAndSelectFlags).offset;
    // Both request bits are dropped before one is added. If a save is still pending in 0x82 and a
    // restore is asked for, this gives 0x80 and then 0x81; without the mask, 0x83 would ask for
    // both.
    const auto flags = static_cast<std::uint8_t>(startingByte(state, CommandId::SetViewAndSelectFlags, at) & ~0x03);
    link::queueWrite(state, CommandId::SetViewAndSelectFlags, flags | static_cast<std::uint8_t>(request));
}

std::array<std::string, 6> systemInformationLines(const platform::LocalTime& now,
                                                  const std::optional<platform::MemoryStatus>& memory)
{
    char version[32];
    // The minor number is padded to two digits, so a minor version of 5 would read 1.05.
    std::snprintf(version, sizeof version, "VER: %d.%02d", kVersionMajor, kVersionMinor);
    // The pointer to member lets one lambda serve both memory lines. When no memory status was
    // obtained they read "not known" instead of a misleading zero.
    auto bytes = [&](std::uint64_t platform::MemoryStatus::*figure) {
        return memory ? std::to_string((*memory).*figure) + " Bytes" : std::string("not known");
    };
    return {version,
            platform::formatPicture(now, "h':'mm':'ss tt"),
            platform::formatPicture(now, "dddd  MMM dd',' yyy"),
            "RAM MEMORY SIZE: " + bytes(&platform::MemoryStatus::totalPhysical),
            "FREE RAM MEMORY: " + bytes(&platform::MemoryStatus::availablePhysical),
            "Copyright (C) Korvane.  All rights reserved."};
}

namespace {

// The version in the first line is typed out, not built from kVersionMajor and kVersionMinor, so a
// new version means changing both places.
constexpr std::string_view kReleaseNotes[] {
    "PelarinDryer  VERSION 1.13",
    "",
    "- Dryer hardware setup: modules, fan/heaters, fuel, load system,",
    "  dryer length or model, cycled moisture sampler.",
    "- Diagnostics: light outputs, switch wiring, airswitch testing,",
    "  metering roll drive outputs, moisture sensor calibration.",
    "- Unload rate limits with bushel per hour estimates.",
    "- Plenum temperature manager.",
    "- Moisture control printer and cycled sampler setup.",
    "- User settings saved and restored in the dryer.",
    "- 24 hour graph, status chart, short and long term data logs.",
    "- Shutdown history with export to the USB drive.",
};

}  // namespace

// The span views a static array, so callers may keep it, and its length follows the list.
std::span<const std::string_view> releaseNotes() { return kReleaseNotes; }

}  // namespace pelarin::setup
