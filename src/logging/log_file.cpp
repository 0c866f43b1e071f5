/*
 * Wraps a POSIX file descriptor for record files and reads a list of such files as one run of
 * bytes. A LogFile owns its descriptor, with -1 for none, and closes it when destroyed. Appending
 * works in whole records: a torn tail is cut before the write, and a failed write is cut back.
 * Reads and writes name their position, so they do not depend on a current file offset.
 */
#include "logging/log_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pelarin::logging {

namespace fs = std::filesystem;

std::vector<LogFileEntry> scanLogFolder(const fs::path& dir, std::string_view pattern, std::size_t recordSize)
{
    std::vector<LogFileEntry> entries;
    // Rounds down to whole records: with 18-byte records, 100 bytes count as 90. recordSize must
    // not be 0.
    for (const auto& file : platform::listInCreationOrder(dir, pattern))
        entries.push_back({file.path, file.size - file.size % recordSize, file.created});
    return entries;
}

std::string timestampedName(std::string_view prefix, const platform::LocalTime& now)
{
    return std::string(prefix) + platform::formatPicture(now, "yy'_'MM'_'dd'_'")
         + platform::formatPicture(now, "HH'_'mm'_'ss") + ".DAT";
}

LogFile::~LogFile() { close(); }

LogFile::LogFile(LogFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept
{
    // Assigning a file to itself would otherwise close it and lose the descriptor.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void LogFile::close()
{
    if (fd_ >= 0) ::close(fd_);
    // A second close could hit a descriptor number that was since given to another file.
    fd_ = -1;
}

LogFile LogFile::openOrCreate(const fs::path& path, bool durable)
{
    // With O_DSYNC a write returns only once its data is handed to storage; without it the data
    // may still sit in the cache.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (durable ? O_DSYNC : 0);
    return LogFile(::open(path.c_str(), flags, 0644));
}

LogFile LogFile::openForReading(const fs::path& path)
{
    return LogFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

LogFile LogFile::createNew(const fs::path& path)
{
    // O_EXCL makes the open fail when the name exists, so an existing file is not overwritten.
    return LogFile(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
}

std::optional<std::uint64_t> LogFile::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool LogFile::appendRecord(std::span<const std::uint8_t> record)
{
    const auto current = size();
    if (!current || record.empty()) return false;
    // Every record in a file must have this same size. With 18-byte records, a file of 100 bytes
    // is cut to 90 and the new record starts there.
    const std::uint64_t whole = *current - *current % record.size();
    if (whole != *current && ::ftruncate(fd_, static_cast<off_t>(whole)) != 0) return false;

    if (writeAt(whole, record)) return true;
    // Back to the last whole record; should that fail too, the next append cuts
    // the torn tail off and the readers do not count it.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(whole));
    return false;
}

bool LogFile::writeAt(std::uint64_t position, std::span<const std::uint8_t> data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const auto n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR) continue;
        // A short write goes round again from `done`; 0 bytes written counts as failure, or the
        // loop might not end.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool LogFile::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

void LogFile::dropCached()
{
    // Only advice to the kernel, and pages not yet written out stay cached, so new data needs
    // sync() first.
    if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

bool LogFile::readAt(std::uint64_t position, std::span<std::uint8_t> dest) const
{
    std::size_t done = 0;
    while (done < dest.size()) {
        const auto n = ::pread(fd_, dest.data() + done, dest.size() - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR) continue;
        // 0 means end of file: a short read fails, though the start of `dest` may already be
        // filled.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t totalSize(std::span<const LogFileEntry> files)
{
    return std::accumulate(files.begin(), files.end(), std::uint64_t {0},
                           [](std::uint64_t sum, const LogFileEntry& e) { return sum + e.size; });
}

bool sameLeadingBytes(const fs::path& a, const fs::path& b, std::uint64_t length)
{
    auto first = LogFile::openForReading(a);
    auto second = LogFile::openForReading(b);
    const auto sizeA = first.size();
    const auto sizeB = second.size();
    // Either file may be longer, as only the first `length` bytes are compared; a length of 0
    // matches once both files are open.
    if (!sizeA || !sizeB || *sizeA < length || *sizeB < length) return false;
    first.dropCached();
    second.dropCached();
    std::vector<std::uint8_t> left(64 * 1024);
    std::vector<std::uint8_t> right(left.size());
    for (std::uint64_t done = 0; done < length;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left.size(), length - done));
        const auto l = std::span(left).first(n);
        const auto r = std::span(right).first(n);
        if (!first.readAt(done, l) || !second.readAt(done, r) || !std::equal(l.begin(), l.end(), r.begin()))
            return false;
        done += n;
    }
    return true;
}

static SequenceRead readPart(const fs::path& path, std::uint64_t position, std::span<std::uint8_t> dest)
{
    const auto log = LogFile::openForReading(path);
    if (!log.isOpen()) return SequenceRead::OpenFailed;
    return log.readAt(position, dest) ? SequenceRead::Complete : SequenceRead::ReadFailed;
}

SequenceRead readSequenceTail(std::span<const LogFileEntry> files, std::uint64_t fromEnd, std::span<std::uint8_t> dest)
{
    const std::uint64_t total = totalSize(files);
    // Checked first, as the unsigned `start` would otherwise wrap.
    if (fromEnd + dest.size() > total) return SequenceRead::ReadFailed;
    const std::uint64_t end = total - fromEnd;
    const std::uint64_t start = end - dest.size();

    SequenceRead outcome = SequenceRead::Complete;
    std::uint64_t fileStart = 0;
    for (const auto& file : files) {
        // With files of 155520 and 3240 bytes and the last 6480 wanted, `start` is 152280. The
        // first file gives 3240 bytes from position 152280, the second 3240 from position 0 into
        // `dest` at 3240.
        const std::uint64_t from = std::max(start, fileStart);
        const std::uint64_t to = std::min(end, fileStart + file.size);
        if (from < to) {
            const auto result = readPart(file.path, from - fileStart, dest.subspan(from - start, to - from));
            // Keeps the first failure but still reads the later files, so `dest` gets what they
            // can give.
            if (outcome == SequenceRead::Complete) outcome = result;
        }
        fileStart += file.size;
    }
    return outcome;
}

}  // namespace pelarin::logging
