#include "loader_test_support.h"

#include "link/crc16.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace pelarin::test {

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
