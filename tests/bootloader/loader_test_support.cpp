#include "loader_test_support.h"

#include "link/crc16.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace pelarin::test {

std::string hexRecord(std::uint8_t type, std::uint16_t address, const Bytes& data)
{
    Bytes fields {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                  static_cast<std::uint8_t>(address & 0xFF), type};
    fields.insert(fields.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const auto b : fields) sum = static_cast<std::uint8_t>(sum + b);
    fields.push_back(static_cast<std::uint8_t>(0x100 - sum));
    std::string line = ":";
    for (const auto b : fields) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        line += two;
    }
    return line + "\r\n";
}

std::string hexText(const Bytes& data, std::uint16_t base, std::size_t perRecord)
{
    std::string text;
    for (std::size_t at = 0; at < data.size(); at += perRecord) {
        const auto end = data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + perRecord));
        text += hexRecord(0x00, static_cast<std::uint16_t>(base + at), Bytes(data.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    return text + hexRecord(0x01, 0, {});
}

Bytes patternBytes(std::size_t count, std::uint8_t seed)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256 * 13 + seed) & 0xFF);
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Bytes readBinary(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes withCheck(Bytes answer)
{
    const std::size_t length = answer.size();
    answer.resize(length + 2);
    link::appendCheck(answer.data(), length);
    return answer;
}

std::size_t FakePort::read(std::uint8_t* buffer, std::size_t count)
{
    std::size_t n = 0;
    for (; n < count && !pending_.empty(); ++n) {
        buffer[n] = pending_.front();
        pending_.pop_front();
    }
    return n;
}

bool FakePort::write(const std::uint8_t* data, std::size_t count)
{
    splitter_.feed(data, count);
    while (auto frame = splitter_.next()) {
        frames_.push_back(frame->bytes);
        if (!responder_) continue;
        if (auto answer = responder_(frame->bytes)) pending_.insert(pending_.end(), answer->begin(), answer->end());
    }
    return true;
}

void RecordingLog::add(std::string_view line)
{
    history_.emplace_back(line);
    LogList::add(line);
}

void RecordingLog::replaceLast(std::string_view line)
{
    history_.emplace_back(line);
    LogList::replaceLast(line);
}

void RecordingLog::clear()
{
    if (!lines().empty()) beforeClear_ = lines();
    LogList::clear();
}

bool RecordingLog::saw(std::string_view line) const { return count(line) > 0; }

std::size_t RecordingLog::count(std::string_view line) const
{
    return static_cast<std::size_t>(std::count(history_.begin(), history_.end(), line));
}

}  // namespace pelarin::test
