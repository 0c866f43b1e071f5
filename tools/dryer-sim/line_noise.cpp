/*
 * Damages and delays frames by chance, with one random generator behind both directions. Incoming
 * frames are just lost or not; answers go through send, which may damage them and puts them in a
 * queue with a due time, and due takes them out again. The caller sleeps for untilNext between the
 * two.
 */
#include "line_noise.h"

#include <algorithm>

namespace dryersim {

// The XOR gives a different sequence from that of a generator started with the plain seed.
LineNoise::LineNoise(std::uint32_t seed) : random_(seed ^ 0x5EEDu) {}

bool LineNoise::losesIncoming()
{
    if (!hit()) return false;
    ++lostIncoming_;
    return true;
}

LineNoise::Bytes LineNoise::damage(Bytes frame, Damage kind)
{
    // An empty frame has no position to pick, and the modulo below would divide by zero.
    if (frame.empty()) return frame;
    auto at = [&](std::size_t size) { return static_cast<std::size_t>(random_() % size); };
    switch (kind) {
    case Damage::BitFlips:
        // One to three flips, drawn independently, so two that hit the same bit cancel out.
        for (unsigned n = 1 + random_() % 3; n > 0; --n) frame[at(frame.size())] ^= static_cast<std::uint8_t>(1u << (random_() % 8));
        break;
    case Damage::DroppedByte: frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(at(frame.size()))); break;
    case Damage::ExtraByte:
        // The size plus one lets the extra byte also land after the last one.
        frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(at(frame.size() + 1)), static_cast<std::uint8_t>(random_()));
        break;
    // The new length is 0 to size - 1, so the frame always gets shorter and may end up empty.
    case Damage::Truncated: frame.resize(at(frame.size())); break;
    case Damage::GarbageBefore: {
        Bytes garbage(1 + random_() % 20);
        for (auto& b : garbage) b = static_cast<std::uint8_t>(random_());
        frame.insert(frame.begin(), garbage.begin(), garbage.end());
        break;
    }
    }
    return frame;
}

void LineNoise::send(Bytes frame, Clock::time_point now)
{
    ++sent_;
    if (hit()) {
        ++damaged_;
        // The 5 must match the number of Damage kinds.
        frame = damage(std::move(frame), static_cast<Damage>(random_() % 5));
    }
    auto due = now;
    // The added 1 makes the maximum itself possible.
    if (maxDelay_.count() > 0) due += std::chrono::milliseconds(random_() % (maxDelay_.count() + 1));
    // The line keeps the order of what was sent.
    if (!held_.empty()) due = std::max(due, held_.back().due);
    held_.push_back({due, std::move(frame)});
}

std::vector<LineNoise::Bytes> LineNoise::due(Clock::time_point now)
{
    std::vector<Bytes> out;
    // Looking at the front is enough, because send never queues a due time earlier than the one
    // before it.
    while (!held_.empty() && held_.front().due <= now) {
        out.push_back(std::move(held_.front().bytes));
        held_.pop_front();
    }
    return out;
}

std::chrono::milliseconds LineNoise::untilNext(Clock::time_point now) const
{
    if (held_.empty()) return std::chrono::milliseconds(1000);
    // The cast cuts off part of a millisecond, so 2.7 ms becomes 2 and the added 1 makes it 3; the
    // caller does not wake too early. An overdue answer cannot give a negative wait.
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(held_.front().due - now) + std::chrono::milliseconds(1));
}

bool LineNoise::handle(const Words& w, std::ostream& out)
{
    if (w[0] != "noise") return false;
    long percent = 0;
    long delay = 0;
    if (w.size() == 2 && w[1] == "stats") {
        out << "ok noise sent " << sent_ << " damaged " << damaged_ << " lost-incoming " << lostIncoming_ << "\n";
        return true;
    }
    // Answers already held keep their due times, and the counters go on.
    if (w.size() == 2 && w[1] == "off") {
        percent_ = 0;
        maxDelay_ = {};
        out << "ok noise off\n";
        return true;
    }
    if (w.size() < 2 || w.size() > 3 || !parseNumber(w[1], 0, 100, percent) ||
        (w.size() == 3 && !parseNumber(w[2], 0, 5000, delay))) {
        out << "error: noise PERCENT [MAX_DELAY_MS] | noise off | noise stats\n";
        return true;
    }
    percent_ = static_cast<int>(percent);
    maxDelay_ = std::chrono::milliseconds(delay);
    out << "ok noise " << percent << "% delay up to " << delay << " ms\n";
    return true;
}

void LineNoise::help(std::ostream& out) const
{
    out << "  noise PERCENT [MAX_DELAY_MS]  damage that share of frames both ways (bit flips, dropped and extra\n"
           "                            bytes, cut frames, garbage before them) and delay answers up to MAX_DELAY_MS\n"
           "  noise off | noise stats   a clean line again; frames sent, damaged and lost on the way in\n";
}

}  // namespace dryersim
