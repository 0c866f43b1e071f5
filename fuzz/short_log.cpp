// The short-term data log on any folder. The status chart's read gives the
// newest whole records of the first two files in creation order, oldest
// first, or clears a folder of three or more files; the count never passes
// 144; an append puts the record after the last whole record of the file the
// rules choose, and no other record changes.
//
// Input: how many records to read and skip, the record and clock of the
// append, then the folder (see log_folder.h).

#include "fuzz_support.h"
#include "log_folder.h"
#include "logging/log_file.h"
#include "logging/short_log.h"
#include "platform/file_times.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace pelarin::logging;
using pelarin::fuzz::FolderImage;
using pelarin::fuzz::Reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t R = TrendRecord::kSize;

std::vector<std::string> listed(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& f : pelarin::platform::listInCreationOrder(dir, kShortLogPattern)) names.push_back(f.path.filename().string());
    return names;
}

bool hasRoom(const std::vector<std::uint8_t>& bytes) { return bytes.size() < kShortLogFileFull; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::size_t count = in.u8() % 160;
    const std::uint32_t skip = in.u8() % 160;
    TrendRecord record;
    in.fill(record.bytes.data(), R);
    const pelarin::platform::LocalTime now {2025, 1 + in.u8() % 12, 1 + in.u8() % 28, 0, in.u8() % 24, in.u8() % 60, in.u8() % 60};
    static constexpr std::array<std::size_t, 3> kSizes {kShortLogFileFull, kShortLogFileFull / 2, 8 * R};
    const auto plan = pelarin::fuzz::readPlan(in, kShortLogPrefix, kSizes, R);

    static const fs::path disk = pelarin::fuzz::scratchDir() / "disk";
    const fs::path dir = disk / "ShortTermDataLog";
    pelarin::fuzz::resetDir(dir);
    pelarin::fuzz::makeFiles(dir, plan);
    const pelarin::platform::CePaths paths(disk, pelarin::fuzz::scratchDir() / "usb");
    const FolderImage before = pelarin::fuzz::folderImage(dir);
    const auto order = listed(dir);

    // The records the chart may take: the first two files as one sequence.
    std::vector<std::uint8_t> sequence;
    for (std::size_t i = 0; i < std::min<std::size_t>(order.size(), 2); ++i) {
        const auto whole = pelarin::fuzz::wholeRecords(before.at(order[i]), R);
        sequence.insert(sequence.end(), whole.begin(), whole.end());
    }
    const std::size_t total = sequence.size() / R;
    FUZZ_CHECK(ShortLogRecordCount(paths) == std::min<std::size_t>(total, kShortLogMaxRecords));

    std::vector<TrendRecord> dest(count);
    for (auto& r : dest) r.bytes.fill(0xEE);
    const std::uint32_t got = ShortLogRead(paths, dest, skip);
    if (order.size() > 2) {
        // The read clears a folder that has too many files (the first three found).
        FUZZ_CHECK(got == 0);
        const FolderImage left = pelarin::fuzz::folderImage(dir);
        for (std::size_t i = 0; i < order.size(); ++i) FUZZ_CHECK(left.count(order[i]) == (i < 3 ? 0u : 1u));
        return 0;
    }
    FUZZ_CHECK(pelarin::fuzz::folderImage(dir) == before);
    const std::size_t wanted = std::min(count, total);
    FUZZ_CHECK(got == wanted);
    const std::size_t leftOut = std::min<std::size_t>(skip, total - wanted);
    const std::size_t first = total - leftOut - wanted;
    for (std::size_t i = 0; i < dest.size(); ++i) {
        if (i < wanted) {
            FUZZ_CHECK(std::equal(dest[i].bytes.begin(), dest[i].bytes.end(), sequence.begin() + static_cast<std::ptrdiff_t>((first + i) * R)));
        } else {
            FUZZ_CHECK(std::all_of(dest[i].bytes.begin(), dest[i].bytes.end(), [](std::uint8_t b) { return b == 0xEE; }));
        }
    }

    // The append: a file with room (the first found, then the second), else
    // a new file, the older full one of two deleted first.
    const std::string newName = timestampedName(kShortLogPrefix, now);
    std::string target = newName;
    std::string removed;
    if (order.size() == 1 && hasRoom(before.at(order[0]))) target = order[0];
    if (order.size() == 2) {
        if (hasRoom(before.at(order[0]))) target = order[0];
        else if (hasRoom(before.at(order[1]))) target = order[1];
        else removed = order[0];
    }
    const bool appended = ShortLogAppend(paths, now, record);
    const FolderImage after = pelarin::fuzz::folderImage(dir);
    for (const auto& [name, bytes] : before) {
        if (name == target) continue;
        FUZZ_CHECK(name == removed ? after.count(name) == 0 : after.count(name) == 1 && after.at(name) == bytes);
    }
    if (!appended) {
        FUZZ_CHECK(target == newName && before.count(newName) == 0 && fs::is_directory(dir / newName));
        return 0;
    }
    const bool survives = before.count(target) && target != removed;
    auto expected = survives ? pelarin::fuzz::wholeRecords(before.at(target), R) : std::vector<std::uint8_t> {};
    expected.insert(expected.end(), record.bytes.begin(), record.bytes.end());
    FUZZ_CHECK(after.count(target) == 1 && after.at(target) == expected);
    return 0;
}
