/*
 * Lets the loader tests write and read whole files, make or read HEX text by running objcopy, and
 * run the loader against a port and a log held in memory. A frame written to FakePort is cut out
 * by the splitter, recorded and handed to the responder; the answer waits in pending_ until read()
 * takes it. RecordingLog passes its changes on to LogList and keeps a history beside it that
 * clear() leaves alone.
 */
#include "loader_test_support.h"

#include "link/crc16.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>

#include <unistd.h>

namespace pelarin::test {

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void writeBinary(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const std::filesystem::path& path)
{
    const Bytes bytes = readBinary(path);
    return std::string(bytes.begin(), bytes.end());
}

bool objcopy(const std::vector<std::string>& args)
{
    std::vector<std::string> all {"objcopy"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must stay unchanged until the spawn; the
    // null added below ends the list.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "objcopy", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR; otherwise status would be read
    // before the child has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string objcopyHex(const Bytes& data, std::uint32_t address, const std::filesystem::path& scratch,
                       const std::vector<std::string>& extra)
{
    writeBinary(scratch / "in.bin", data);
    std::vector<std::string> args {"-I", "binary", "-O", "ihex", "--change-addresses", std::to_string(address)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back((scratch / "in.bin").string());
    args.push_back((scratch / "out.hex").string());
    // Removes the result of an earlier call in the same folder, so that it cannot be taken for
    // this one's.
    std::filesystem::remove(scratch / "out.hex");
    if (!objcopy(args)) return {};
    return readText(scratch / "out.hex");
}

Bytes objcopyReading(const std::string& hex, const std::filesystem::path& scratch)
{
    writeFile(scratch / "read.hex", hex);
    std::filesystem::remove(scratch / "read.bin");
    if (!objcopy({"-I", "ihex", "-O", "binary", "--gap-fill", "0xFF", (scratch / "read.hex").string(),
                  (scratch / "read.bin").string()}))
        return {};
    return readBinary(scratch / "read.bin");
}

Bytes readBinary(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes withCheck(Bytes answer)
{
    const std::size_t length = answer.size();
    // Room for the two CRC bytes has to exist before appendCheck writes them behind the first
    // `length` bytes.
    answer.resize(length + 2);
    link::appendCheck(answer.data(), length);
    return answer;
}

std::size_t FakePort::read(std::uint8_t* buffer, std::size_t count)
{
    // Never waits: with nothing queued it returns 0, and what does not fit in `count` stays for
    // the next read.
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
    // One write can complete several frames; each is recorded even when no responder is set or it
    // gives no answer.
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
    // An empty list is not kept, so a second clear in a row does not wipe what the first one
    // saved.
    if (!lines().empty()) beforeClear_ = lines();
    LogList::clear();
}

bool RecordingLog::saw(std::string_view line) const { return count(line) > 0; }

std::size_t RecordingLog::count(std::string_view line) const
{
    return static_cast<std::size_t>(std::count(history_.begin(), history_.end(), line));
}

}  // namespace pelarin::test
