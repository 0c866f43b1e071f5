#pragma once
// What the three logs share: files of fixed-size records, oldest first, found
// in creation order; appends that first cut a torn record (a write cut short
// by power loss or a full disk) back off, so later records stay aligned; and
// reads that count only whole records.

#include "platform/file_times.h"
#include "platform/local_time.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::logging {

struct LogFileEntry {
    std::filesystem::path path;
    std::uint64_t size = 0;  // whole records only: a torn tail does not count
    platform::FileTime created;
};

// The matching files of `dir`, oldest first (creation time, then name).
std::vector<LogFileEntry> scanLogFolder(const std::filesystem::path& dir, std::string_view pattern,
                                        std::size_t recordSize);

// `prefix`, the local date "yy'_'MM'_'dd'_'", the time "HH'_'mm'_'ss", ".DAT".
std::string timestampedName(std::string_view prefix, const platform::LocalTime& now);

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Read/write, created when missing. `durable` writes reach the disk before
    // a write returns.
    static LogFile openOrCreate(const std::filesystem::path& path, bool durable);
    static LogFile openForReading(const std::filesystem::path& path);
    // A new file for writing; fails when one of that name exists.
    static LogFile createNew(const std::filesystem::path& path);

    bool isOpen() const { return fd_ >= 0; }
    std::optional<std::uint64_t> size() const;

    // Cuts a torn tail back to whole records of record.size() bytes, then
    // writes the record at the end. False when not all of it was written; the
    // file is then left at its last whole record.
    bool appendRecord(std::span<const std::uint8_t> record);

    // Reads exactly dest.size() bytes from `position`; false when fewer came.
    bool readAt(std::uint64_t position, std::span<std::uint8_t> dest) const;
    // Writes all of `data` at `position`; false when not all of it was written.
    bool writeAt(std::uint64_t position, std::span<const std::uint8_t> data);
    bool sync();
    // Asks the system to forget the cached pages, so the next read comes from
    // the device (a written copy is checked against what really reached it).
    void dropCached();

private:
    explicit LogFile(int fd) : fd_(fd) {}
    void close();
    int fd_ = -1;
};

enum class SequenceRead { Complete, OpenFailed, ReadFailed };

// Takes `files` (whole-record sizes, oldest first) as one sequence and reads
// the dest.size() bytes that end `fromEnd` bytes before its end. A part that
// cannot be read is left as it is in `dest`; the first failure is reported.
SequenceRead readSequenceTail(std::span<const LogFileEntry> files, std::uint64_t fromEnd, std::span<std::uint8_t> dest);

std::uint64_t totalSize(std::span<const LogFileEntry> files);

// True when both files hold at least `length` bytes and their first `length`
// bytes are the same.
bool sameLeadingBytes(const std::filesystem::path& a, const std::filesystem::path& b, std::uint64_t length);

}  // namespace pelarin::logging
