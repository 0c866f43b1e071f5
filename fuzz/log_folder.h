#pragma once
// A log folder made from a fuzz input: a few entries whose names match the
// log's pattern or nearly do, directories among them, of any size (short
// ones, around the sizes that matter, with torn tails), filled with the
// input's bytes over and over.

#include "fuzz_support.h"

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

}  // namespace pelarin::fuzz
