#pragma once
// A log folder made from a fuzz input: a few entries whose names match the
// log's pattern or nearly do, directories among them, of any size (short
// ones, around the sizes that matter, with torn tails), filled with the
// input's bytes over and over. With what the log targets share: the clock
// of an append, the log's order of the files, and the check of an append.

#include "fuzz_support.h"
#include "platform/ce_paths.h"
#include "platform/file_times.h"
#include "platform/local_time.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pelarin::fuzz {

struct PlannedFile {
    std::string name;
    bool directory = false;
    std::vector<std::uint8_t> bytes;
};

// Names for entry `index` (0 to 3): `prefix` with a date and time, the same
// in lower case, and two that the pattern must not take.
inline std::string plannedName(std::string_view prefix, std::uint8_t choice, std::size_t index)
{
    const std::string stamp = "25_03_21_14_0" + std::to_string(index) + "_0" + std::to_string(choice % 7);
    switch (choice % 4) {
    case 0: return std::string(prefix) + stamp + ".DAT";
    case 1: {
        std::string lower = std::string(prefix) + stamp + ".dat";
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }
    case 2: return std::string(prefix) + stamp + ".DAT.bak";
    default: return std::string(prefix) + "_" + stamp + ".DAT";
    }
}

// Reads up to four entries. `sizes` are the sizes around which files matter
// (an hour, a full file); a file is either its own bytes or one of those
// sizes give or take a few records and a torn tail.
inline std::vector<PlannedFile> readPlan(Reader& in, std::string_view prefix, std::span<const std::size_t> sizes,
                                         std::size_t recordSize)
{
    std::vector<PlannedFile> plan;
    const std::size_t count = in.u8() % 5;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t naming = in.u8();
        const std::uint8_t sizing = in.u8();
        const std::uint8_t delta = in.u8();
        const auto content = in.bytes(in.u16() % 1024);
        PlannedFile file {plannedName(prefix, naming, i), (naming & 0x80) != 0 && (naming & 0x40) != 0, {}};
        std::size_t size = content.size();
        if (sizing >= 0x80 && !sizes.empty()) {
            const std::int64_t base = static_cast<std::int64_t>(sizes[sizing % sizes.size()]);
            const std::int64_t records = static_cast<std::int64_t>(delta % 7) - 3;
            const std::int64_t torn = (sizing & 0x40) != 0 ? delta % recordSize : 0;
            size = static_cast<std::size_t>(std::max<std::int64_t>(0, base + records * static_cast<std::int64_t>(recordSize) + torn));
        }
        file.bytes.resize(size);
        for (std::size_t at = 0; at < size && !content.empty(); at += content.size())
            std::memcpy(file.bytes.data() + at, content.data(), std::min(content.size(), size - at));
        plan.push_back(std::move(file));
    }
    return plan;
}

// Makes the entries in `dir` in plan order (later entries are newer).
inline void makeFiles(const std::filesystem::path& dir, const std::vector<PlannedFile>& plan)
{
    std::error_code ec;
    for (const PlannedFile& f : plan) {
        if (f.directory) std::filesystem::create_directories(dir / f.name, ec);
        else writeFile(dir / f.name, f.bytes);
    }
}

// The regular files of `dir` and their bytes.
using FolderImage = std::map<std::string, std::vector<std::uint8_t>>;

inline FolderImage folderImage(const std::filesystem::path& dir)
{
    FolderImage image;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) image[it->path().filename().string()] = readFile(it->path());
    }
    return image;
}

// The first `count` bytes of `bytes` rounded down to whole records.
inline std::vector<std::uint8_t> wholeRecords(const std::vector<std::uint8_t>& bytes, std::size_t recordSize)
{
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - bytes.size() % recordSize)};
}

// The clock of an append: 2025, any month, day 1 to 28, any time of day.
inline platform::LocalTime readClock(Reader& in)
{
    return {2025, 1 + in.u8() % 12, 1 + in.u8() % 28, 0, in.u8() % 24, in.u8() % 60, in.u8() % 60};
}

// A log's folder made from a plan on the scratch disk: what it holds before
// the log touches it, and the names of the files the log takes, in its order.
struct LogFolder {
    std::filesystem::path dir;
    platform::CePaths paths;
    FolderImage before;
    std::vector<std::string> order;
};

inline LogFolder makeLogFolder(const std::string& name, const std::vector<PlannedFile>& plan, std::string_view pattern)
{
    static const std::filesystem::path disk = scratchDir() / "disk";
    LogFolder folder {disk / name, platform::CePaths(disk, scratchDir() / "usb"), {}, {}};
    resetDir(folder.dir);
    makeFiles(folder.dir, plan);
    folder.before = folderImage(folder.dir);
    for (const auto& f : platform::listInCreationOrder(folder.dir, pattern)) folder.order.push_back(f.path.filename().string());
    return folder;
}

// The whole records of the first two files in the log's order, as one sequence.
inline std::vector<std::uint8_t> firstTwoFiles(const LogFolder& folder, std::size_t recordSize)
{
    std::vector<std::uint8_t> sequence;
    for (std::size_t i = 0; i < std::min<std::size_t>(folder.order.size(), 2); ++i) {
        const auto whole = wholeRecords(folder.before.at(folder.order[i]), recordSize);
        sequence.insert(sequence.end(), whole.begin(), whole.end());
    }
    return sequence;
}

// After an append of `record`: every file but `target` as it was, or gone
// when the rotation `removed` it; no record only where a directory stands
// in the way of the new file; else the target holds its whole records (none
// when new or removed first) and then the record.
inline void checkAppended(const LogFolder& folder, const FolderImage& after, const std::string& target,
                          const std::vector<std::string>& removed, bool appended, const std::string& newName,
                          std::span<const std::uint8_t> record, std::size_t recordSize)
{
    const FolderImage& before = folder.before;
    const auto isRemoved = [&](const std::string& name) { return std::find(removed.begin(), removed.end(), name) != removed.end(); };
    for (const auto& [name, bytes] : before) {
        if (name == target) continue;
        FUZZ_CHECK(isRemoved(name) ? after.count(name) == 0 : after.count(name) == 1 && after.at(name) == bytes);
    }
    if (!appended) {
        FUZZ_CHECK(target == newName && before.count(newName) == 0 && std::filesystem::is_directory(folder.dir / newName));
        return;
    }
    FUZZ_CHECK(after.count(target) == 1);
    // A file removed by the rotation and made again under the same name starts empty.
    const bool survives = before.count(target) && !isRemoved(target);
    auto expected = survives ? wholeRecords(before.at(target), recordSize) : std::vector<std::uint8_t> {};
    expected.insert(expected.end(), record.begin(), record.end());
    FUZZ_CHECK(after.at(target) == expected);
}

}  // namespace pelarin::fuzz
