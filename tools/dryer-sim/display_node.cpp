/*
 * Answers each panel frame with a copy of a 300-byte image, after writing any records the frame
 * carries into that image through the current behaviour. The image is the state everything shares:
 * records, the behaviour's advance and the "set" command change it, and the next status frame
 * shows the result. Scenario commands can also silence the node or damage its answers, which
 * affects only what is sent, not what is stored.
 */
#include "display_node.h"

#include "link/crc16.h"

#include <algorithm>
#include <cstdio>

namespace dryersim {

void NodeBehaviour::applyRecord(FrameImage& image, std::uint16_t offset, std::span<const std::uint8_t> data)
{
    // Bytes that would fall beyond the image are dropped: three bytes at offset 298 store two.
    for (std::size_t i = 0; i < data.size() && offset + i < image.size(); ++i) image[offset + i] = data[i];
}

DisplayNode::DisplayNode(std::uint32_t seed) : random_(seed) {}

void DisplayNode::advance(std::chrono::milliseconds elapsed) { behaviour_->advance(image_, elapsed); }

void DisplayNode::applyRecords(const std::vector<std::uint8_t>& frame)
{
    // The last two bytes are the check, so records must end before them. Byte 1 holds the number
    // of records, and the first one starts at byte 2.
    const std::size_t end = frame.size() - 2;
    std::size_t pos = 2;
    for (std::uint8_t r = 0; r < frame[1] && pos + 3 <= end; ++r) {
        // A record is its offset, high byte first, a count and the data. The bytes 00 10 02 AA BB
        // write two bytes at offset 16 and move pos on by 5.
        const std::uint16_t offset = static_cast<std::uint16_t>(frame[pos] << 8 | frame[pos + 1]);
        const std::uint8_t count = frame[pos + 2];
        // A record that runs into the check ends the reading. Those before it stay applied.
        if (pos + 3 + count > end) break;
        behaviour_->applyRecord(image_, offset, std::span<const std::uint8_t>(frame.data() + pos + 3, count));
        pos += 3u + count;
    }
}

std::vector<std::uint8_t> DisplayNode::statusFrame()
{
    std::vector<std::uint8_t> frame(image_.begin(), image_.end());
    frame.resize(302);
    // Computed over the 300 image bytes and put into the two bytes added behind them.
    pelarin::link::appendCheck(frame.data(), 300);
    // Damage comes after the check is added, so the check no longer fits the frame. At 0 percent
    // no random number is drawn.
    if (corruptPercent_ > 0 && static_cast<int>(random_() % 100) < corruptPercent_)
        frame[random_() % frame.size()] ^= static_cast<std::uint8_t>(1u << (random_() % 8));
    return frame;
}

std::optional<std::vector<std::uint8_t>> DisplayNode::answer(const std::vector<std::uint8_t>& frame,
                                                             std::chrono::steady_clock::time_point now)
{
    ++framesReceived_;
    if (frame[0] == 6) ++reconnects_;
    if (frame[0] >= 8) applyRecords(frame);
    // Tested after the counting and the records, so what the panel writes during a silence is kept
    // and appears in the first answer afterwards.
    if (silentForEver_ || now < silentUntil_) return std::nullopt;
    return statusFrame();
}

// Returns false only for a command word it does not know. Wrong arguments still give true, with
// the error already printed.
bool DisplayNode::handle(const Words& w, std::ostream& out)
{
    long v = 0;
    if (w[0] == "silence") {
        if (w.size() == 2 && w[1] == "forever") {
            silentForEver_ = true;
        } else if (w.size() == 2 && parseNumber(w[1], 0, 86400, v)) {
            silentForEver_ = false;
            silentUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(v);
        } else {
            out << "error: silence SECONDS|forever\n";
            return true;
        }
        out << "ok silent\n";
        return true;
    }
    if (w[0] == "resume") {
        silentForEver_ = false;
        silentUntil_ = {};
        out << "ok resumed\n";
        return true;
    }
    if (w[0] == "corrupt") {
        if (w.size() != 2 || !parseNumber(w[1], 0, 100, v)) {
            out << "error: corrupt PERCENT (0 to 100)\n";
            return true;
        }
        corruptPercent_ = static_cast<int>(v);
        out << "ok corrupt " << v << "%\n";
        return true;
    }
    if (w[0] == "set") {
        long offset = 0;
        if (w.size() < 3 || !parseNumber(w[1], 0, 299, offset)) {
            out << "error: set OFFSET BYTE...\n";
            return true;
        }
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 2; i < w.size(); ++i) {
            // Nothing is written until every byte has passed. From offset 298 two bytes fit, and a
            // third is refused because 298 + 2 is above 299.
            if (!parseNumber(w[i], 0, 255, v) || offset + static_cast<long>(bytes.size()) > 299) {
                out << "error: bytes are 0 to 255 and must end by offset 299\n";
                return true;
            }
            bytes.push_back(static_cast<std::uint8_t>(v));
        }
        std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
        out << "ok set " << bytes.size() << " byte(s) at " << offset << "\n";
        return true;
    }
    if (w[0] == "dump") {
        for (std::size_t i = 0; i < image_.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", image_[i]);
            out << (i % 20 == 0 ? (i ? "\n" : "") : " ") << hex;
        }
        out << "\nok dump\n";
        return true;
    }
    if (w[0] == "stats") {
        out << "ok frames " << framesReceived_ << " reconnects " << reconnects_ << "\n";
        return true;
    }
    return false;
}

void DisplayNode::help(std::ostream& out) const
{
    out << "  silence SECONDS|forever   stop answering panel frames for a while\n"
           "  resume                    end a silence\n"
           "  corrupt PERCENT           flip a bit in that share of the status frames\n"
           "  set OFFSET BYTE...        write bytes into the frame image\n"
           "  dump                      print the 300-byte frame image in hex\n"
           "  stats                     frames and reconnect frames received\n";
}

}  // namespace dryersim
