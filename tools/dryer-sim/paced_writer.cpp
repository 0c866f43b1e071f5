#include "paced_writer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace dryersim {

void PacedWriter::queue(const std::vector<std::uint8_t>& bytes, Clock::time_point now)
{
    if (pending_.empty()) {
        startedAt_ = std::max(now, lineFreeAt_);
        sentSinceStart_ = 0;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::chrono::milliseconds PacedWriter::flush(int fd, Clock::time_point now)
{
    using namespace std::chrono;
    if (pending_.empty()) return milliseconds(1000);
    std::size_t due = pending_.size();
    if (pacing_) {
        const double elapsed = duration<double>(now - startedAt_).count();
        const auto allowed = static_cast<std::size_t>(std::max(0.0, elapsed) * kBytesPerSecond) + 1;
        due = allowed > sentSinceStart_ ? std::min(pending_.size(), allowed - sentSinceStart_) : 0;
    }
    if (due > 0) {
        std::vector<std::uint8_t> chunk(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n > 0) {
            pending_.erase(pending_.begin(), pending_.begin() + n);
            sentSinceStart_ += static_cast<std::size_t>(n);
        }
    }
    lineFreeAt_ = startedAt_ + duration_cast<Clock::duration>(duration<double>(sentSinceStart_ / kBytesPerSecond));
    if (pending_.empty() || !pacing_) return milliseconds(pending_.empty() ? 1000 : 1);
    return milliseconds(2);
}

}  // namespace dryersim
