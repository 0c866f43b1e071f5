#pragma once
// "USER SETTINGS - 20", " SYSTEM INFORMATION / SOFTWARE VERSION - 32" and
// "Software Release Information - 30".

#include "link/dryer_state.h"
#include "platform/local_time.h"
#include "platform/memory_status.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelarin::setup {

// SAVE SETTINGS (bit 1) and RESTORE SETTINGS (bit 0) of ViewAndSelectFlags:
// one request bit on top of the dryer's own flags (units, view, safety), so
// nothing else in the dryer changes.
enum class UserSettingsRequest : std::uint8_t { Restore = 0x01, Save = 0x02 };
void requestUserSettings(link::DryerState& state, UserSettingsRequest request);

inline constexpr std::string_view kSaveSettingsLine = "Press SAVE SETTINGS to store current dryer settings for retrieval later.";
inline constexpr std::string_view kRestoreSettingsLine = "Press RESTORE SETTINGS to restore saved settings.";

// The panel software's version.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 13;

// The six lines of the system information screen (1245 to 1250).
std::array<std::string, 6> systemInformationLines(const platform::LocalTime& now,
                                                  const std::optional<platform::MemoryStatus>& memory);

// The release notes' text lines.
std::span<const std::string_view> releaseNotes();

}  // namespace pelarin::setup
