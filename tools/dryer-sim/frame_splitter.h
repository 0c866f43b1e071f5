#pragma once
// Cuts the byte stream from the panel or the loader into frames. The first
// byte tells them apart: loader codes 1 to 5 (fixed sizes per code), the
// reconnect frame 6, the idle frame 7, and record frames of 8 or more bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dryersim {

enum class FrameKind { Panel, Loader };

struct Frame {
    FrameKind kind;
    std::vector<std::uint8_t> bytes;  // CRC included
};

class FrameSplitter {
public:
    void feed(const std::uint8_t* data, std::size_t count);
    // The next complete frame with a correct CRC. Bytes that cannot start a
    // frame, or frames whose CRC fails, are skipped a byte at a time.
    std::optional<Frame> next();
    std::size_t skippedBytes() const { return skipped_; }
    void clear() { buffer_.clear(); }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t skipped_ = 0;
};

// The size of a loader frame by its code, 0 for other codes.
std::size_t loaderFrameSize(std::uint8_t code);

}  // namespace dryersim
