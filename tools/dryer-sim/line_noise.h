#pragma once
// A noisy serial line between the panel and the node, as next to burners and
// motors: a chosen share of the frames in each direction is damaged (bits
// flipped, bytes dropped or added, frames cut short, garbage before them),
// and answers may be held back for a while.

#include "scenario.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace dryersim {

enum class Damage { BitFlips, DroppedByte, ExtraByte, Truncated, GarbageBefore };

class LineNoise : public ScenarioHandler {
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<std::uint8_t>;

    explicit LineNoise(std::uint32_t seed = 1);

    // Whether a panel frame is lost on the way in (the node sees a broken
    // frame, fails its check and does not answer).
    bool losesIncoming();
    // Sends an answer over the line: damaged or not, and due after the delay.
    void send(Bytes frame, Clock::time_point now);
    // The answers due by `now`, in order.
    std::vector<Bytes> due(Clock::time_point now);
    // How long until the next answer is due (a long wait when none is held).
    std::chrono::milliseconds untilNext(Clock::time_point now) const;

    // One damage of the given kind, for tests.
    Bytes damage(Bytes frame, Damage kind);

    void setShare(int percent) { percent_ = percent; }
    void setMaxDelay(std::chrono::milliseconds delay) { maxDelay_ = delay; }

    bool handle(const Words& words, std::ostream& out) override;
    void help(std::ostream& out) const override;

private:
    bool hit() { return percent_ > 0 && static_cast<int>(random_() % 100) < percent_; }

    struct Held {
        Clock::time_point due;
        Bytes bytes;
    };
    std::mt19937 random_;
    int percent_ = 0;
    std::chrono::milliseconds maxDelay_ {0};
    std::deque<Held> held_;
    std::uint64_t sent_ = 0;
    std::uint64_t damaged_ = 0;
    std::uint64_t lostIncoming_ = 0;
};

}  // namespace dryersim
