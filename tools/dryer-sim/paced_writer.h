#pragma once
// Holds the line to its real rate both ways: 38400 baud, 11 bits a byte
// (start, 8 data, even parity, stop). A pseudo-terminal hands bytes over at
// once; these make the node send, and hear, them as a serial line would.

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
    // Queues the bytes; returns when their last byte will have left the line.
    Clock::time_point queue(const std::vector<std::uint8_t>& bytes, Clock::time_point now);
    // Writes what is due to `fd`; returns how long until more is due (or a
    // long wait when nothing is queued).
    std::chrono::microseconds flush(int fd, Clock::time_point now);
    bool idle() const { return pending_.empty(); }

private:
    bool pacing_;
    std::deque<std::uint8_t> pending_;
    Clock::time_point lineFreeAt_ {};  // when the last queued byte has left the wire
    Clock::time_point startedAt_ {};
    std::size_t sentSinceStart_ = 0;
};

// Bytes the panel wrote reach the node one after the other at the line
// rate, however fast the pseudo-terminal delivers them.
class PacedReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit PacedReader(bool pacing) : pacing_(pacing) {}
    static Clock::duration byteTime();

    void arrive(const std::uint8_t* data, std::size_t count, Clock::time_point now);
    // The bytes that have come in over the line by `now`.
    std::vector<std::uint8_t> take(Clock::time_point now);
    // How long until the next byte is in (a long wait when none is on its way).
    std::chrono::microseconds untilNext(Clock::time_point now) const;

private:
    struct Due {
        Clock::time_point at;
        std::uint8_t byte;
    };
    bool pacing_;
    std::deque<Due> pending_;
    Clock::time_point lineFreeAt_ {};
};

}  // namespace dryersim
