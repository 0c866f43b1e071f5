#include "log_test_files.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace pelarin::logging::test {

namespace fs = std::filesystem;

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second)
{
    platform::LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

void nextCreationTime() { std::this_thread::sleep_for(std::chrono::milliseconds(25)); }

void makeSparse(const fs::path& file, std::uint64_t size)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::app).close();
    fs::resize_file(file, size);
}

TrendRecord sequenceRecord(std::uint16_t sequence)
{
    TrendRecord r;
    r.bytes[0] = r.bytes[4] = static_cast<std::uint8_t>(sequence >> 8);
    r.bytes[1] = r.bytes[5] = static_cast<std::uint8_t>(sequence);
    r.bytes[13] = static_cast<std::uint8_t>(sequence / 60 % 24);
    r.bytes[14] = static_cast<std::uint8_t>(sequence % 60);
    r.bytes[16] = 3;
    r.bytes[17] = 15;
    return r;
}

void writeSequence(const fs::path& file, std::uint64_t totalRecords, std::uint16_t first, std::uint16_t last,
                   std::uint64_t firstIndex)
{
    makeSparse(file, totalRecords * TrendRecord::kSize);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(firstIndex * TrendRecord::kSize));
    for (std::uint16_t s = first; s < last; ++s) {
        const auto r = sequenceRecord(s);
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    if (!out) throw std::runtime_error("writeSequence failed");
}

std::vector<std::uint8_t> readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t sizeOf(const fs::path& file) { return fs::file_size(file); }

std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

LogDisk::LogDisk() { fs::create_directories(disk); }

}  // namespace pelarin::logging::test
