// The long-term data log on any file: any content, a torn last record, sizes
// up to and past its 5 MB, a directory in its place, with or without a USB
// drive and a copy already there. The used percentage is 0 to 100 and follows
// the size; an append puts the record after the last whole record and only
// while there is room; the USB copy holds exactly the whole records and never
// replaces a file.
//
// Input: a flags byte, the record, the clock of the copy, the size to extend
// the file to, then its bytes.

#include "fuzz_support.h"
#include "log_folder.h"
#include "logging/day_log.h"
#include "logging/log_file.h"

#include <algorithm>
#include <array>
#include <unistd.h>

using namespace pelarin::logging;
using pelarin::fuzz::Reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t R = DayLogRecord::kSize;
// Larger files are only sized, not copied: a 5 MB copy a run would be slow.
constexpr std::uint64_t kCopiedUpTo = 256 * 1024;

std::uint64_t sizeOf(const fs::path& file)
{
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// The file's bytes: read whole when small, else its size and first bytes.
struct FileState {
    bool exists = false;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> head;  // up to kCopiedUpTo bytes
};

FileState stateOf(const fs::path& file)
{
    FileState s;
    std::error_code ec;
    s.exists = fs::is_regular_file(file, ec);
    if (!s.exists) return s;
    s.size = sizeOf(file);
    std::ifstream in(file, std::ios::binary);
    s.head.resize(std::min(s.size, kCopiedUpTo));
    in.read(reinterpret_cast<char*>(s.head.data()), static_cast<std::streamsize>(s.head.size()));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::uint8_t flags = in.u8();
    const bool wasUnloading = flags & 0x01;
    const bool usbPresent = flags & 0x02;
    const bool fileIsDirectory = (flags & 0x0C) == 0x0C;
    const bool noFile = (flags & 0x0C) == 0x08;
    DayLogRecord record;
    in.fill(record.bytes.data(), R);
    const pelarin::platform::LocalTime now = pelarin::fuzz::readClock(in);
    // Sizes that matter: around 70 % (the warning) and 100 % (full).
    const std::uint8_t sizing = in.u8();
    const std::int64_t delta = static_cast<std::int64_t>(in.u16()) - 32768;
    static constexpr std::array<std::uint64_t, 3> kSizes {kDayLogCapacity, kDayLogCapacity * 7 / 10, kDayLogCapacity - R};
    const auto content = in.rest();

    static const fs::path disk = pelarin::fuzz::scratchDir() / "disk";
    static const fs::path usb = pelarin::fuzz::scratchDir() / "usb";
    const fs::path folder = disk / "DataLog";
    const fs::path file = folder / "LongTermDataLog.dat";
    pelarin::fuzz::resetDir(folder);
    std::error_code ec;
    fs::remove_all(usb, ec);
    if (usbPresent) fs::create_directories(usb, ec);
    if (fileIsDirectory) {
        fs::create_directories(file, ec);
    } else if (!noFile) {
        pelarin::fuzz::writeFile(file, content);
        if (sizing >= 0x80) {
            const auto target = static_cast<std::int64_t>(kSizes[sizing % kSizes.size()]) + delta % 64;
            fs::resize_file(file, static_cast<std::uintmax_t>(std::max<std::int64_t>(target, 0)), ec);
        }
    }
    const pelarin::platform::CePaths paths(disk, usb);
    const FileState before = stateOf(file);

    // The setup dialog's figure with the logger off; the file is made when missing.
    const int shown = DayLogRefreshUsedPercent(paths);
    const FileState opened = stateOf(file);
    if (fileIsDirectory) {
        FUZZ_CHECK(shown == 100 && !opened.exists);
    } else {
        FUZZ_CHECK(opened.exists && opened.size == before.size && opened.head == before.head);
        FUZZ_CHECK(shown == dayLogUsedPercent(before.size) && shown >= 0 && shown <= 100);
    }

    int percent = -1;
    const DayLogResult result = DayLogAppend(paths, record, wasUnloading, percent);
    const FileState after = stateOf(file);
    if (fileIsDirectory) {
        FUZZ_CHECK(result == DayLogResult::OpenFailed && percent == -1);
        return 0;
    }
    FUZZ_CHECK(percent == shown);
    const std::uint64_t whole = before.size - before.size % R;
    if (percent >= 100) {
        FUZZ_CHECK(result == DayLogResult::Full && after.size == before.size && after.head == before.head);
    } else if (!wasUnloading) {
        FUZZ_CHECK(result == DayLogResult::NotUnloading && after.size == before.size && after.head == before.head);
    } else {
        FUZZ_CHECK(result == DayLogResult::Appended && after.size == whole + R);
        if (after.size <= kCopiedUpTo) {
            auto expected = pelarin::fuzz::wholeRecords(before.head, R);
            expected.insert(expected.end(), record.bytes.begin(), record.bytes.end());
            FUZZ_CHECK(after.head == expected);
        }
    }

    if (after.size > kCopiedUpTo) return 0;
    const std::string copyName = timestampedName("LongTermDataLog", now);
    const bool copyThere = (flags & 0x10) != 0 && usbPresent;
    if (copyThere) pelarin::fuzz::writeFile(usb / copyName, std::span<const std::uint8_t>(record.bytes));
    const DayLogCopy copy = DayLogCopyToUsb(paths, now);
    if (!usbPresent) {
        FUZZ_CHECK(copy.result == UsbCopyResult::NoDrive);
        return 0;
    }
    FUZZ_CHECK(copy.shortName == copyName);
    const auto copied = pelarin::fuzz::readFile(usb / copyName);
    if (copyThere) {
        FUZZ_CHECK(copy.result == UsbCopyResult::Failed);
        FUZZ_CHECK(copied == std::vector<std::uint8_t>(record.bytes.begin(), record.bytes.end()));
        return 0;
    }
    FUZZ_CHECK(copy.result == UsbCopyResult::Copied);
    FUZZ_CHECK(copied == pelarin::fuzz::wholeRecords(after.head, R));
    return 0;
}
