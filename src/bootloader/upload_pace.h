#pragma once
// Which pace uploads go at: fast (the default: each frame as soon as the
// answer to the last one is in) or original (a step per 50 ms tick). Chosen
// by `--upload-pace fast|original`, else PELARIN_UPLOAD_PACE, else the
// settings store (`Software\Korvane\BootLoader`, UPLOAD_PACE: 0 fast,
// 1 original), else fast.

#include "bootloader/loader.h"
#include "platform/options.h"
#include "platform/registry_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

inline constexpr std::string_view kLoaderSettingsKey = "Software\\Korvane\\BootLoader";
inline constexpr std::string_view kUploadPaceValue = "UPLOAD_PACE";
inline constexpr const char* kUploadPaceVariable = "PELARIN_UPLOAD_PACE";

std::optional<UploadPace> parseUploadPace(std::string_view word);
std::string_view uploadPaceName(UploadPace pace);

struct PaceChoice {
    std::optional<UploadPace> pace;  // from the command line or the environment
    std::string error;               // one line for stderr: the value is none of the two
};
// Takes `--upload-pace VALUE` (or `--upload-pace=VALUE`) out of `args`;
// without it, the environment's PELARIN_UPLOAD_PACE.
PaceChoice takeUploadPaceOption(std::vector<std::string>& args, const platform::EnvLookup& env);

// The stored pace; fast when none is stored. `odd` is set when the store
// holds something that is neither.
UploadPace LoadUploadPace(const platform::RegistryStore& store, bool* odd = nullptr);
bool StoreUploadPace(platform::RegistryStore& store, UploadPace pace);

}  // namespace pelarin::bootloader
