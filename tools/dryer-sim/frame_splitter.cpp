/*
 * Collects raw bytes and hands out a frame once a complete one with a good CRC stands at the front
 * of the buffer. feed only appends, so call next until it returns nothing, as one feed may
 * complete several frames.
 */
#include "frame_splitter.h"

#include "link/crc16.h"

namespace dryersim {

std::size_t loaderFrameSize(std::uint8_t code)
{
    switch (code) {
    case 1: return 6;    // open or close a node link
    case 2: return 6;    // erase
    case 3: return 5;    // flash start address
    case 4: return 261;  // write block
    case 5: return 4;    // scan
    default: return 0;
    }
}

void FrameSplitter::feed(const std::uint8_t* data, std::size_t count) { buffer_.insert(buffer_.end(), data, data + count); }

std::optional<Frame> FrameSplitter::next()
{
    while (!buffer_.empty()) {
        const std::uint8_t first = buffer_[0];
        FrameKind kind = FrameKind::Panel;
        std::size_t size = 0;
        if (first >= 1 && first <= 5) {
            kind = FrameKind::Loader;
            size = loaderFrameSize(first);
        } else if (first == 6) {
            size = 4;
        } else if (first >= 7 && first <= 108) {
            size = first;
        }
        if (size == 0) {
            buffer_.erase(buffer_.begin());
            ++skipped_;
            continue;
        }
        // The partial frame stays buffered for a later feed to complete; code 4 waits for 261
        // bytes.
        if (buffer_.size() < size) return std::nullopt;
        if (!pelarin::link::verifyCheck(buffer_.data(), size - 2)) {
            // Drops one byte and not the whole length, because a real frame may start inside the
            // one that failed.
            buffer_.erase(buffer_.begin());
            ++skipped_;
            continue;
        }
        Frame frame {kind, std::vector<std::uint8_t>(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size))};
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
        return frame;
    }
    return std::nullopt;
}

}  // namespace dryersim
