// The settings store's key file as any bytes, then the display settings as
// the panel loads them at start-up. Each setting is its default or the
// start-up rule applied to the first byte of the first readable line of its
// name (names matched without regard to case); the rules always hold (scale
// 0 to 3, sample time up to 15 minutes, view 0 or 1). Storing one setting
// then reads back as stored and leaves the other three as they were.
//
// Input: the setting to store and its value, then the key file's bytes.

#include "fuzz_support.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "shell/logic/display_settings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

using namespace pelarin::shell;
using pelarin::fuzz::Reader;
using pelarin::platform::RegistryRoot;
using pelarin::platform::RegistryStore;

namespace {

constexpr std::array<std::string_view, 4> kNames {"GRAPH_HORIZONTAL_SCALE", "GRAPH_TRACES_ON_OFF", "TEMP_DATA_LOG_SAMPLE_TIME",
                                                  "SCREEN_VIEW_SELECTION"};

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of `name` in a key file: the first line "NAME=HEX" (name up to
// the last '=') whose hex is whole bytes.
std::optional<std::vector<std::uint8_t>> stored(std::string_view file, std::string_view name)
{
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos) end = file.size();
        const std::string_view line = file.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.rfind('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view digits = line.substr(eq + 1);
        if (digits.size() % 2 != 0) continue;
        std::vector<std::uint8_t> value;
        bool ok = true;
        for (std::size_t i = 0; ok && i < digits.size(); i += 2) {
            ok = hex(digits[i]) >= 0 && hex(digits[i + 1]) >= 0;
            if (ok) value.push_back(static_cast<std::uint8_t>(hex(digits[i]) * 16 + hex(digits[i + 1])));
        }
        if (ok && pelarin::platform::equalsNoCase(line.substr(0, eq), name)) return value;
    }
    return std::nullopt;
}

std::array<std::uint8_t, 4> values(const DisplaySettings& s)
{
    return {s.graphScale, s.graphTraceFlags, s.shortLogSampleMinutes, s.viewSelection};
}

std::array<std::uint8_t, 4> expectedSettings(std::string_view file)
{
    std::array<std::uint8_t, 4> v {0, 0, 10, 0};
    const auto accept = [](std::size_t i, std::uint8_t b) -> std::uint8_t {
        switch (i) {
        case 0: return b < 4 ? b : 0;
        case 1: return b;
        case 2: return b <= 15 ? b : 5;
        default: return b == 1 ? 1 : 0;
        }
    };
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto value = stored(file, kNames[i]);
        if (value && !value->empty()) v[i] = accept(i, value->front());
    }
    return v;
}

void checkRules(const DisplaySettings& s)
{
    FUZZ_CHECK(s.graphScale < 4);
    FUZZ_CHECK(s.shortLogSampleMinutes <= 15);
    FUZZ_CHECK(s.viewSelection <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::size_t which = in.u8() % kNames.size();
    const std::uint8_t value = in.u8();
    const auto raw = in.rest();
    const std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());

    static const auto folder = pelarin::fuzz::scratchDir() / "config";
    pelarin::fuzz::resetDir(folder);
    RegistryStore store(folder);
    const auto keyFile = store.keyFile(RegistryRoot::CurrentUser, kDisplaySettingsKey);
    FUZZ_CHECK(keyFile.parent_path().parent_path() == folder);
    std::filesystem::create_directories(keyFile.parent_path());
    pelarin::fuzz::writeFile(keyFile, raw);

    const DisplaySettings loaded = LoadDisplaySettings(store);
    checkRules(loaded);
    FUZZ_CHECK(values(loaded) == expectedSettings(bytes));

    const bool written = StoreDisplaySetting(store, kNames[which], value);
    FUZZ_CHECK(written);
    const DisplaySettings reloaded = LoadDisplaySettings(store);
    checkRules(reloaded);
    auto expected = values(loaded);
    switch (which) {
    case 0: expected[0] = value < 4 ? value : 0; break;
    case 1: expected[1] = value; break;
    case 2: expected[2] = value <= 15 ? value : 5; break;
    default: expected[3] = value == 1 ? 1 : 0; break;
    }
    FUZZ_CHECK(values(reloaded) == expected);
    // The other values of the key are kept as they were read.
    FUZZ_CHECK(!std::filesystem::exists(keyFile.string() + ".tmp"));
    return 0;
}
