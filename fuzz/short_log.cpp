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

#include <algorithm>
#include <array>
#include <vector>

using namespace pelarin::logging;
using pelarin::fuzz::FolderImage;
using pelarin::fuzz::LogFolder;
using pelarin::fuzz::Reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t R = TrendRecord::kSize;

bool hasRoom(const std::vector<std::uint8_t>& bytes) { return bytes.size() < kShortLogFileFull; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::size_t count = in.u8() % 160;
    const std::uint32_t skip = in.u8() % 160;
    TrendRecord record;
    in.fill(record.bytes.data(), R);
    const pelarin::platform::LocalTime now = pelarin::fuzz::readClock(in);
    static constexpr std::array<std::size_t, 3> kSizes {kShortLogFileFull, kShortLogFileFull / 2, 8 * R};
    const auto plan = pelarin::fuzz::readPlan(in, kShortLogPrefix, kSizes, R);

    const LogFolder folder = pelarin::fuzz::makeLogFolder("ShortTermDataLog", plan, kShortLogPattern);
    const pelarin::platform::CePaths& paths = folder.paths;
    const fs::path& dir = folder.dir;
    const FolderImage& before = folder.before;
    const std::vector<std::string>& order = folder.order;

    // The records the chart may take: the first two files as one sequence.
    const std::vector<std::uint8_t> sequence = pelarin::fuzz::firstTwoFiles(folder, R);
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
    std::vector<std::string> removed;
    if (order.size() == 1 && hasRoom(before.at(order[0]))) target = order[0];
    if (order.size() == 2) {
        if (hasRoom(before.at(order[0]))) target = order[0];
        else if (hasRoom(before.at(order[1]))) target = order[1];
        else removed.push_back(order[0]);
    }
    const bool appended = ShortLogAppend(paths, now, record);
    pelarin::fuzz::checkAppended(folder, pelarin::fuzz::folderImage(dir), target, removed, appended, newName, record.bytes, R);
    return 0;
}
