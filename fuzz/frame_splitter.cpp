// The simulator's frame splitter and the frame check on any byte stream, fed
// in pieces of any size. Every frame it yields is well-formed by its kind (a
// loader frame of its code's size, a reconnect frame of 4 bytes, an idle or
// record frame of the length its first byte gives) with a good check, and is
// the stream's bytes at the place it was cut from: nothing is invented,
// reordered or counted twice, and what is left over is less than one frame.
// The Display I/O node then takes the panel frames and the loader network the
// loader frames, as dryer-sim does.
//
// Input: pieces, each a length byte and that many stream bytes.

#include "display_node.h"
#include "frame_splitter.h"
#include "fuzz_support.h"
#include "link/crc16.h"
#include "link/frames.h"
#include "loader_network.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

using dryersim::Frame;
using dryersim::FrameKind;
using pelarin::fuzz::Reader;

namespace {

constexpr std::size_t kLargestFrame = 261;

std::size_t expectedSize(const Frame& frame)
{
    const std::uint8_t first = frame.bytes.at(0);
    if (frame.kind == FrameKind::Loader) return first >= 1 && first <= 5 ? dryersim::loaderFrameSize(first) : 0;
    if (first == pelarin::link::kReconnectFrameType) return 4;
    return first >= pelarin::link::kIdleFrameLength && first <= pelarin::link::kCommandFrameCapacity ? first : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input starts with the network as dryer-sim starts it (copied: its
    // flash images are large).
    static const dryersim::LoaderNetwork fresh(dryersim::defaultLoaderNodes(), pelarin::fuzz::scratchDir());
    std::optional<dryersim::LoaderNetwork> loader;
    dryersim::DisplayNode node;
    const auto now = std::chrono::steady_clock::now();

    Reader in(data, size);
    dryersim::FrameSplitter splitter;
    std::vector<std::uint8_t> stream;
    std::size_t cut = 0;  // stream bytes yielded as frames
    while (!in.empty()) {
        const auto piece = in.bytes(in.u8());
        stream.insert(stream.end(), piece.begin(), piece.end());
        splitter.feed(piece.data(), piece.size());
        while (const auto frame = splitter.next()) {
            const std::size_t length = frame->bytes.size();
            FUZZ_CHECK(length >= 4 && length == expectedSize(*frame));
            FUZZ_CHECK(pelarin::link::verifyCheck(frame->bytes.data(), length - 2));
            // The frame is the stream's bytes after everything before it was
            // either skipped or cut as a frame.
            const std::size_t at = splitter.skippedBytes() + cut;
            FUZZ_CHECK(at + length <= stream.size());
            FUZZ_CHECK(std::memcmp(stream.data() + at, frame->bytes.data(), length) == 0);
            cut += length;

            if (frame->kind == FrameKind::Panel) {
                const auto status = node.answer(frame->bytes, now);
                FUZZ_CHECK(status && pelarin::link::isValidStatusFrame(status->data(), status->size()));
            } else {
                if (!loader) loader.emplace(fresh);
                const auto reply = loader->answer(frame->bytes);
                FUZZ_CHECK(reply && !reply->empty() && (*reply)[0] == (0x80 | frame->bytes[0]));
            }
        }
        // Whatever is held back cannot yet be a whole frame.
        FUZZ_CHECK(splitter.skippedBytes() + cut <= stream.size());
        FUZZ_CHECK(stream.size() - splitter.skippedBytes() - cut < kLargestFrame);
    }
    return 0;
}
