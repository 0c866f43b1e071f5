#pragma once
// Shared by the loader tests: HEX text from bytes, a port that answers in
// process, and a log that remembers what it showed before it was cleared.

#include "bootloader/log_sink.h"
#include "bootloader/loader_port.h"
#include "frame_splitter.h"
#include "hex_text.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::test {

using Bytes = std::vector<std::uint8_t>;

// HEX text from bytes, and a pattern of bytes to load.
using hextext::hexRecord;
using hextext::hexText;
using hextext::patternBytes;

void writeFile(const std::filesystem::path& path, const std::string& text);
void writeBinary(const std::filesystem::path& path, const Bytes& bytes);
Bytes readBinary(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

// binutils' objcopy, as toolchains use it: runs it with `args` (no shell);
// true when it succeeded.
bool objcopy(const std::vector<std::string>& args);
// HEX text objcopy writes from `data` placed at `address`, with `extra`
// options (--set-start ...).
std::string objcopyHex(const Bytes& data, std::uint32_t address, const std::filesystem::path& scratch,
                       const std::vector<std::string>& extra = {});
// What objcopy reads from HEX text: the bytes from the lowest data address
// to the highest, gaps filled with 0xFF.
Bytes objcopyReading(const std::string& hex, const std::filesystem::path& scratch);

// Takes the loader's frames, cuts them as the simulator does (a frame with a
// wrong CRC is dropped) and queues each answer for the next read.
class FakePort : public bootloader::LoaderPort {
public:
    using Responder = std::function<std::optional<Bytes>(const Bytes& frame)>;

    explicit FakePort(Responder responder) : responder_(std::move(responder)) {}

    std::size_t read(std::uint8_t* buffer, std::size_t count) override;
    bool write(const std::uint8_t* data, std::size_t count) override;
    void purge() override { pending_.clear(); }

    // Bytes that arrive as if the node had sent them.
    void deliver(const Bytes& bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }

    const std::vector<Bytes>& frames() const { return frames_; }
    void setResponder(Responder responder) { responder_ = std::move(responder); }

private:
    Responder responder_;
    dryersim::FrameSplitter splitter_;
    std::vector<Bytes> frames_;
    std::deque<std::uint8_t> pending_;
};

// An answer with its CRC appended.
Bytes withCheck(Bytes answer);

// A log list that also keeps every line ever shown, and what it held when
// last cleared.
class RecordingLog : public bootloader::LogList {
public:
    void add(std::string_view line) override;
    void replaceLast(std::string_view line) override;
    void clear() override;

    const std::vector<std::string>& history() const { return history_; }
    const std::vector<std::string>& beforeClear() const { return beforeClear_; }
    bool saw(std::string_view line) const;
    std::size_t count(std::string_view line) const;

private:
    std::vector<std::string> history_;
    std::vector<std::string> beforeClear_;
};

}  // namespace pelarin::test
