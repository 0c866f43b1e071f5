/*
 * Models a serial line's timing in both directions. The writer queues bytes and, on repeated flush
 * calls, releases as many as the time since the burst began allows; the reader stamps each
 * arriving byte with the moment it would be in and hands it out once that has passed. The clock is
 * not read here: `now` comes from the caller, and the returned waits say when to call again.
 */
#include "paced_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace dryersim {

PacedWriter::Clock::time_point PacedWriter::queue(const std::vector<std::uint8_t>& bytes, Clock::time_point now)
{
    // An empty queue starts a new burst, but not before the previous one has left the line;
    // otherwise the bytes join the running burst and keep its start.
    if (pending_.empty()) {
        startedAt_ = std::max(now, lineFreeAt_);
        sentSinceStart_ = 0;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (!pacing_) return now;
    const double seconds = static_cast<double>(sentSinceStart_ + pending_.size()) / kBytesPerSecond;
    return startedAt_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::chrono::microseconds PacedWriter::flush(int fd, Clock::time_point now)
{
    using namespace std::chrono;
    if (pending_.empty()) return seconds(1);
    std::size_t due = pending_.size();
    if (pacing_) {
        const double elapsed = duration<double>(now - startedAt_).count();
        // The extra 1 lets the first byte go at once. After 1 ms 3.49 bytes have passed, so 4 may
        // be out in all; with 2 already sent, 2 are due.
        const auto allowed = static_cast<std::size_t>(std::max(0.0, elapsed) * kBytesPerSecond) + 1;
        due = allowed > sentSinceStart_ ? std::min(pending_.size(), allowed - sentSinceStart_) : 0;
    }
    if (due > 0) {
        std::vector<std::uint8_t> chunk(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        // A short or failed write leaves the rest queued and uncounted, so a later flush tries it
        // again.
        if (n > 0) {
            pending_.erase(pending_.begin(), pending_.begin() + n);
            sentSinceStart_ += static_cast<std::size_t>(n);
        }
    }
    lineFreeAt_ = startedAt_ + duration_cast<Clock::duration>(duration<double>(sentSinceStart_ / kBytesPerSecond));
    if (pending_.empty()) return seconds(1);
    if (!pacing_) return milliseconds(1);
    // The next byte may go once the one before it has left the line.
    const auto next = startedAt_ + duration_cast<Clock::duration>(duration<double>(sentSinceStart_ / kBytesPerSecond));
    return std::max(duration_cast<microseconds>(next - now) + microseconds(1), microseconds(50));
}

PacedReader::Clock::duration PacedReader::byteTime()
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / PacedWriter::kBytesPerSecond));
}

void PacedReader::arrive(const std::uint8_t* data, std::size_t count, Clock::time_point now)
{
    Clock::time_point at = pacing_ ? std::max(now, lineFreeAt_) : now;
    for (std::size_t i = 0; i < count; ++i) {
        // Added before stamping, as a byte is in only after its last bit: three bytes at time 0
        // are due at about 286, 573 and 859 µs.
        if (pacing_) at += byteTime();
        pending_.push_back({at, data[i]});
    }
    lineFreeAt_ = at;
}

std::vector<std::uint8_t> PacedReader::take(Clock::time_point now)
{
    std::vector<std::uint8_t> bytes;
    while (!pending_.empty() && pending_.front().at <= now) {
        bytes.push_back(pending_.front().byte);
        pending_.pop_front();
    }
    return bytes;
}

std::chrono::microseconds PacedReader::untilNext(Clock::time_point now) const
{
    using namespace std::chrono;
    if (pending_.empty()) return seconds(1);
    if (pending_.front().at <= now) return microseconds(0);
    // Woken once the last byte on its way is in, not for each: the panel
    // waits for each answer before its next frame, so the bytes on their way
    // are one frame. Rounded up, so that the wait never ends just before.
    return duration_cast<microseconds>(pending_.back().at - now) + microseconds(1);
}

}  // namespace dryersim
