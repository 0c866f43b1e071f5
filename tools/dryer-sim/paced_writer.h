#pragma once
// Holds output to the real line rate: 38400 baud, 11 bits a byte
// (start, 8 data, even parity, stop).

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace dryersim {

class PacedWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kBytesPerSecond = 38400.0 / 11.0;

    explicit PacedWriter(bool pacing) : pacing_(pacing) {}
    void queue(const std::vector<std::uint8_t>& bytes, Clock::time_point now);
    // Writes what is due to `fd`; returns how long until more is due (or a
    // long wait when nothing is queued).
    std::chrono::milliseconds flush(int fd, Clock::time_point now);
    bool idle() const { return pending_.empty(); }

private:
    bool pacing_;
    std::deque<std::uint8_t> pending_;
    Clock::time_point lineFreeAt_ {};  // when the last queued byte has left the wire
    Clock::time_point startedAt_ {};
    std::size_t sentSinceStart_ = 0;
};

}  // namespace dryersim
