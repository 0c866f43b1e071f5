/*
 * Turns the raw bytes of a network scan into list lines and a set of present addresses. Fixed-size
 * records are read in order, and each accepted one marks its address and adds a text line and a
 * spacer. The duplicate check depends on that order, since it remembers the Fan/Heater addresses
 * seen so far within one call.
 */
#include "bootloader/scan_report.h"

#include "bootloader/loader_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace pelarin::bootloader {

namespace {

struct TypeText {
    std::uint8_t type;
    std::string_view text;
};

constexpr std::array<TypeText, 5> kTypeTexts {{
    {0, " .......... MOISTURE CON "},
    {8, " .......... DISPLAY IO ....."},
    {9, " .......... MAIN IO .........."},
    {10, " .......... FAN/HEATER ...."},
    {11, " .......... F/H INT ..........."},
}};

constexpr std::uint8_t kFanHeater = 10;
constexpr std::uint8_t kFanHeaterInterface = 11;

// An unknown type gives an empty text; its line is still listed.
std::string_view typeText(std::uint8_t type)
{
    for (const auto& t : kTypeTexts) {
        if (t.type == type) return t.text;
    }
    return {};
}

std::string_view statusText(std::uint8_t status)
{
    // The first matching test wins, so a status with several of these bits shows one text.
    if (status & kStatusInvalidAddress) return "..... ** INVALID ADDRESS";
    if (status & kStatusConflictingAddress) return "..... ** CONFLICTING ADDRESS";
    if (status & kStatusNothingToReport) return "..... NOTHING TO REPORT";
    return {};
}

// The line start: versions, then the address column ("NA" for nodes other
// than Fan/Heaters and their interfaces, which show address - 1).
std::string lineStart(std::uint8_t boot, std::uint8_t app, std::optional<int> shownAddress)
{
    char text[64];
    // Versions are held in hundredths: 105 prints as "1.05" and 7 as "0.07".
    std::snprintf(text, sizeof text, "%.1d.%.2d .... %.1d.%.2d ........ ", boot / 100, boot % 100, app / 100,
                  app % 100);
    std::string line(text);
    if (!shownAddress) return line + "NA";
    std::snprintf(text, sizeof text, "%02d", *shownAddress);
    return line + text;
}

}  // namespace

ScanReport buildScanReport(std::span<const std::uint8_t> records)
{
    ScanReport report;
    report.lines = {
        "Scan Complete... Results Listed Below.",
        "  ",
        "BOOT    DRYER     SLAVE              NODE                       STATUS /",
        "VER#    VER #    ADDRESS            TYPE                      WARNINGS",
        std::string(107, '-'),
    };
    std::bitset<16> fanHeaterAddresses;
    // Integer division drops an incomplete record at the end, so each subspan() stays within the
    // data.
    const std::size_t count = std::min(kScanRecordsExamined, records.size() / kScanRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
        const auto r = records.subspan(i * kScanRecordSize, kScanRecordSize);
        const std::uint8_t boot = r[0], app = r[1], address = r[2], type = r[3];
        std::uint8_t status = r[4];
        // A zero status leaves neither a line nor a present mark.
        if (status == 0) continue;
        // No node has such an address: a record that claims one is noise,
        // and its address must never become an index.
        if (address < 1 || address > kMaxNodeAddress) continue;
        report.present.set(address);
        std::string line;
        if (type == kFanHeater || type == kFanHeaterInterface) {
            line = lineStart(boot, app, address - 1);
            if (address >= 2 && address <= 7) {
                // A later record with the same address gets the conflict status in place of its
                // own; the earlier line is already written and stays as it is. With two records
                // for address 3, both lines show "02" and the second is given the conflict.
                if (fanHeaterAddresses.test(address)) status = kStatusConflictingAddress;
                fanHeaterAddresses.set(address);
            }
        } else {
            line = lineStart(boot, app, std::nullopt);
        }
        line += typeText(type);
        line += statusText(status);
        report.lines.push_back(std::move(line));
        report.lines.emplace_back("  ");
    }
    return report;
}

}  // namespace pelarin::bootloader
