/*
 * Copies a program set from the USB drive to the disk so that the set already there stays usable
 * until the new one is complete. A run first repairs what an interrupted one left, then lists the
 * source, checks the space, copies into a staging folder, compares sizes and only then puts the
 * folder under the set's name. Up to that step a stop or an error removes the staging folder and
 * ends the run. Afterwards the boot loader, system files, bitmaps and manuals are installed one by
 * one, and failures are counted instead of ending the run.
 */
#include "installer/set_copier.h"

#include "installer/installer_texts.h"
#include "installer/set_names.h"
#include "platform/ce_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace pelarin::installer {

namespace fs = std::filesystem;

void StopSignal::request()
{
    {
        // The flag is atomic, so the copy can read it without the lock. Setting it under the lock
        // keeps pause from missing the wake-up between its test of the flag and its wait.
        std::lock_guard lock(mutex_);
        flag_.store(true);
    }
    cv_.notify_all();
}

// A stop left over from an earlier run would cancel the next one at its first check.
void StopSignal::reset() { flag_.store(false); }

// Returns true when a stop was requested, at once if the flag is already set, and false when the
// time ran out. The predicate keeps a spurious wake-up from ending the pause.
bool StopSignal::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, duration, [this] { return flag_.load(); });
}

// The name depends only on the set, so a later copy of the same set finds and clears what an
// interrupted one left. The folder lies on the target disk, which lets a rename put it in place.
std::string stagingName(const std::string& set) { return ".incoming-" + set; }

namespace {

// Where the old set waits while a new one is renamed in (no swap available).
constexpr std::string_view kAsidePrefix = ".replaced-";
// restoreInterruptedReplacements gets the set's name back by cutting off this prefix.
std::string asideName(const std::string& set) { return std::string(kAsidePrefix) + set; }

// The subfolders of a set that are installed elsewhere, not copied with it.
constexpr std::string_view kSystemFiles = "SystemFiles";
constexpr std::string_view kWarningBitmaps = "WarningBitmaps";
constexpr std::string_view kManuals = "Manuals";
// A file of the set, not a subfolder: it is copied with the set and then installed a second time,
// at the root of the disk.
constexpr std::string_view kBootLoader = "BootLoader.exe";

struct Entry {
    std::string name;
    std::uint64_t size = 0;
};

// The files of a folder that may be copied, in the order the file system
// lists them, and a log line for each entry that may not.
struct Listing {
    std::vector<Entry> files;
    std::vector<std::string> skipped;
    // Sum over `files` only; skipped entries take no space.
    std::uint64_t bytes = 0;
};

struct RawEntry {
    std::string name;
    struct statx sx;
};

// Uses the creation time where the file system reports one, otherwise the time of the last change.
// 2 s and 5 ns give 2,000,000,005.
std::int64_t createdNs(const struct statx& sx)
{
    const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool isSubfolderOfSet(std::string_view name)
{
    return platform::equalsNoCase(name, kSystemFiles) || platform::equalsNoCase(name, kWarningBitmaps) ||
           platform::equalsNoCase(name, kManuals);
}

// `label` names the folder in the log (the set's name, as the log says it).
Listing listFolder(const fs::path& dir, const std::string& label, bool setFolder)
{
    std::vector<RawEntry> raw;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        RawEntry e {it->path().filename().string(), {}};
        // Not followed: a link is judged as a link.
        if (statx(AT_FDCWD, it->path().c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &e.sx) != 0)
            continue;
        raw.push_back(std::move(e));
    }
    // Oldest first, with the name deciding between equal times, so the copy order does not depend
    // on the order in which the folder is read.
    std::sort(raw.begin(), raw.end(), [](const RawEntry& a, const RawEntry& b) {
        if (createdNs(a.sx) != createdNs(b.sx)) return createdNs(a.sx) < createdNs(b.sx);
        return a.name < b.name;
    });
    Listing listing;
    for (const auto& e : raw) {
        const bool folder = S_ISDIR(e.sx.stx_mode);
        // Left out without a log line because go() handles these folders itself. A link with such
        // a name is not a folder here, so it goes on to the checks below and is logged.
        if (setFolder && folder && isSubfolderOfSet(e.name)) continue;
        const std::string shown = printableName(e.name);
        // The tests run on the raw name, and the log gets the printable one. The first test that
        // matches gives the reason, so an entry is logged once.
        if (!isSafeFileName(e.name)) listing.skipped.push_back(log::skipped(label, shown, "not a plain file name"));
        else if (S_ISLNK(e.sx.stx_mode)) listing.skipped.push_back(log::skipped(label, shown, "a link"));
        else if (folder) listing.skipped.push_back(log::skipped(label, shown, "a folder"));
        else if (!S_ISREG(e.sx.stx_mode)) listing.skipped.push_back(log::skipped(label, shown, "not a regular file"));
        else {
            listing.files.push_back({e.name, e.sx.stx_size});
            listing.bytes += e.sx.stx_size;
        }
    }
    return listing;
}

// A link to a folder does not count, and neither does a missing path, since symlink_status looks
// at the entry itself.
bool isRealFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

// Empty for a missing file, a link or anything else that is not a regular file, which keeps those
// apart from a real file of 0 bytes.
std::optional<std::uint64_t> regularFileSize(const fs::path& p)
{
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// A subfolder of the set on the drive, found without regard to case; empty when it is not a real folder.
fs::path subfolder(const fs::path& set, std::string_view name)
{
    const fs::path p = set / existingName(set, std::string(name));
    return isRealFolder(p) ? p : fs::path();
}

struct SingleFile {
    std::string name;       // as the set calls it
    fs::path source;        // empty when the set has none
    std::uint64_t size = 0;
};

SingleFile findFile(const fs::path& dir, std::string_view name)
{
    SingleFile f {std::string(name), {}, 0};
    // The subfolder was not found. Without this test the path would be relative to the working
    // directory.
    if (dir.empty()) return f;
    const fs::path p = dir / existingName(dir, f.name);
    if (const auto size = regularFileSize(p)) {
        f.source = p;
        f.size = *size;
    }
    return f;
}

// 1024 bytes give 1 and 1025 give 2. As free space is rounded down, the log line for a full disk
// shows more needed than free: 1025 needed and 1024 free read as 2 kB and 1 kB.
std::uint64_t kbRoundedUp(std::uint64_t bytes) { return (bytes + 1023) / 1024; }

// The state of a single copy. It holds references, so the job, sink, stop signal and file access
// must outlive it, and go() is meant to run once, because the problem count is not reset.
class Run {
public:
    Run(const CopyJob& job, CopySink& sink, StopSignal& stop, FileAccess& access)
        : job_(job), sink_(sink), stop_(stop), access_(access)
    {
    }

    CopyReport go()
    {
        sink_.stage(CopyStage::Checking);
        // Comes before anything that can fail or be cancelled, so an old set left aside gets its
        // name back even if this run copies nothing.
        for (const auto& line : restoreInterruptedReplacements(job_.disk)) sink_.line(line);
        const fs::path source = job_.usb / job_.set;
        if (!platform::isProgramSetName(job_.set) || !isRealFolder(source))
            return failed(log::failed("read", printableName(job_.set), "not a program set folder on the USB flash drive"));

        // The sizes noted here serve twice: for the space check and for the comparison after the
        // copy.
        const Listing set = listFolder(source, job_.set, true);
        const fs::path systemFiles = subfolder(source, kSystemFiles);
        nkBin_ = findFile(systemFiles, "nk.bin");
        configSys_ = findFile(systemFiles, "config.sys");
        const fs::path bitmapsDir = subfolder(source, kWarningBitmaps);
        const fs::path manualsDir = subfolder(source, kManuals);
        bitmaps_ = bitmapsDir.empty() ? Listing {} : listFolder(bitmapsDir, job_.set, false);
        manuals_ = manualsDir.empty() ? Listing {} : listFolder(manualsDir, job_.set, false);
        bitmapsDir_ = bitmapsDir;
        manualsDir_ = manualsDir;

        for (const auto& line : set.skipped) sink_.line(line);
        // An empty folder must not replace a working set.
        if (set.files.empty()) return failed(log::failed("copy", printableName(job_.set), "the folder holds no files"));
        // enoughSpace has already logged the failure and its closing lines, so failed() is not
        // called again.
        if (!enoughSpace(set)) return {CopyOutcome::Failed, 1};
        if (stop_.requested()) return cancelled({});

        sink_.stage(CopyStage::CopyingSet);
        const fs::path staging = job_.disk / stagingName(job_.set);
        // Leftovers must go first, or their files would end up in the new set.
        if (auto ec = removeTree(staging)) return failed(log::failed("clear", staging.filename().string(), ec.message()));
        if (std::error_code ec; !fs::create_directory(staging, ec))
            return failed(log::failed("create", staging.filename().string(), ec ? ec.message() : "it exists"));
        // A stop is noticed before each file, between the blocks of a file and during the pause
        // after it; each case removes the staging folder.
        for (const Entry& file : set.files) {
            if (stop_.requested()) return cancelled(staging);
            sink_.line(log::copying(job_.set, file.name));
            const CopyFileResult r = copyRegularFile(source / file.name, staging / file.name, access_, &stop_.flag());
            if (r.failure == CopyFileResult::Failure::Stopped) return cancelled(staging);
            if (!r.ok()) {
                removeTree(staging);
                return failed(log::failed(r.verb(), job_.set + "\\" + printableName(file.name), r.reason()));
            }
            if (stop_.pause(job_.pause)) return cancelled(staging);
        }
        if (!stagedSizesMatch(staging, set)) {
            removeTree(staging);
            return failed(log::failed("copy", job_.set, "the copied sizes do not match the USB flash drive"));
        }
        // The folder's entries should be on the disk before the set's name points to them.
        syncFolder(staging);

        sink_.stage(CopyStage::PlacingSet);
        // The last point at which a stop still cancels the run.
        if (stop_.requested()) return cancelled(staging);
        const auto placed = place(staging);
        // placeFailed has already written the log and removed the staging folder.
        if (!placed) return {CopyOutcome::Failed, 1};

        // The set is in place: from here the run completes.
        sink_.stage(CopyStage::Installing);
        installSupportFiles(*placed);
        sink_.stage(CopyStage::Finished);
        sink_.line(std::string(log::kBlank));
        sink_.line(problems_ == 0 ? std::string(log::kComplete) : log::incomplete(problems_));
        sink_.line(std::string(log::kBlank));
        sink_.line(std::string(log::kRemoveDrive));
        return {problems_ == 0 ? CopyOutcome::Complete : CopyOutcome::Incomplete, problems_};
    }

private:
    CopyReport failed(const std::string& line)
    {
        sink_.line(line);
        sink_.line(std::string(log::kBlank));
        sink_.line(std::string(log::kSetNotCopied));
        sink_.stage(CopyStage::Finished);
        return {CopyOutcome::Failed, 1};
    }

    // An empty `staging` means that nothing has been created yet.
    CopyReport cancelled(const fs::path& staging)
    {
        if (!staging.empty()) removeTree(staging);
        sink_.line(std::string(log::kCancelled));
        sink_.stage(CopyStage::Finished);
        return {CopyOutcome::Cancelled, 0};
    }

    bool enoughSpace(const Listing& set)
    {
        const SingleFile bootLoader = findFile(job_.usb / job_.set, kBootLoader);
        // The boot loader counts twice, in set.bytes and for its copy at the root: a 5000-byte set
        // with a 1000-byte boot loader needs 6000 before the other files. Space held by the old
        // set is not deducted, as it stays until the new one is in place.
        const std::uint64_t needed =
            set.bytes + bootLoader.size + nkBin_.size + configSys_.size + bitmaps_.bytes + manuals_.bytes;
        const auto free = access_.freeBytes(job_.disk);
        // Unknown free space passes, and so does an exact fit.
        if (!free || needed <= *free) return true;
        failed(log::notEnoughSpace(kbRoundedUp(needed), *free / 1024));
        return false;
    }

    bool stagedSizesMatch(const fs::path& staging, const Listing& set) const
    {
        return std::all_of(set.files.begin(), set.files.end(), [&](const Entry& f) {
            // A missing staged file gives an empty optional, which equals no size, so it fails the
            // check too.
            return regularFileSize(staging / f.name) == f.size;
        });
    }

    // Swaps the staged set with the old folder of its name, or renames it
    // into place; the path of the set on the disk, empty on failure.
    std::optional<fs::path> place(const fs::path& staging)
    {
        // Keeps the spelling found on the disk: a new "ABC" replaces an existing "abc" instead of
        // landing beside it.
        const std::string name = existingName(job_.disk, job_.set);
        const fs::path target = job_.disk / name;
        std::error_code ec;
        const bool replacing = fs::exists(fs::symlink_status(target, ec));
        if (!replacing) {
            if (std::rename(staging.c_str(), target.c_str()) != 0) return placeFailed(staging, errno);
        } else if (auto swap = access_.exchange(staging, target)) {
            // Only errors that mean "swap not supported" lead to the two renames below; after any
            // other error the attempt is given up.
            if (swap != std::errc::invalid_argument && swap != std::errc::function_not_supported &&
                swap != std::errc::operation_not_supported)
                return placeFailed(staging, swap.value());
            // A file system that cannot swap: the old folder steps aside first.
            const fs::path aside = job_.disk / asideName(job_.set);
            // A folder cannot be renamed over one that still has entries.
            removeTree(aside);
            if (std::rename(target.c_str(), aside.c_str()) != 0) return placeFailed(staging, errno);
            // Between these two renames the set's name does not exist. If the run is cut off here,
            // restoreInterruptedReplacements renames the old set back.
            if (std::rename(staging.c_str(), target.c_str()) != 0) {
                // Saved first, because the rename that brings the old set back may overwrite
                // errno.
                const int err = errno;
                std::rename(aside.c_str(), target.c_str());
                return placeFailed(staging, err);
            }
            removeTree(aside);
        } else if (auto old = removeTree(staging)) {
            // The staging name now holds the old set; the next copy clears it.
            sink_.line("   Note: the replaced copy of " + job_.set + " could not be removed (" + old.message() + ").");
        }
        // Flushes the renames themselves, so that they survive a power loss.
        syncFolder(job_.disk);
        return target;
    }

    // Returns an empty optional so that place() can pass the failure straight on. `err` is an
    // errno value, which generic_category turns into the message.
    std::optional<fs::path> placeFailed(const fs::path& staging, int err)
    {
        removeTree(staging);
        failed(log::failed("put in place", job_.set, std::error_code(err, std::generic_category()).message()));
        return std::nullopt;
    }

    // A missing or failed file is logged and counted, and the run goes on with the next one.
    void install(const SingleFile& file, const fs::path& dir, const std::string& label)
    {
        if (file.source.empty()) {
            sink_.line(log::missing(label));
            ++problems_;
            return;
        }
        const CopyFileResult r = replaceFile(file.source, dir, existingName(dir, file.name), access_);
        if (!r.ok()) {
            sink_.line(log::failed(r.verb(), label, r.reason()));
            ++problems_;
        }
    }

    void installFolder(const Listing& files, const fs::path& from, std::string_view folderName)
    {
        for (const auto& line : files.skipped) sink_.line(line);
        // With nothing to install, the folder is not created either.
        if (files.files.empty()) return;
        const fs::path to = job_.disk / existingName(job_.disk, std::string(folderName));
        std::error_code ec;
        fs::create_directory(to, ec);
        // create_directory reports no error for a folder that already exists, so the result is
        // judged by what is there now. This also refuses a link in the folder's place.
        if (!isRealFolder(to)) {
            sink_.line(log::failed("create", "\\Hard Disk\\" + std::string(folderName), ec ? ec.message() : "not a folder"));
            // None of the files can be installed, so with 12 files the count rises by 12.
            problems_ += static_cast<int>(files.files.size());
            return;
        }
        for (const Entry& file : files.files) {
            sink_.line(log::copying(job_.set, file.name));
            install({file.name, from / file.name, file.size}, to, job_.set + "\\" + printableName(file.name));
            stop_.pause(job_.pause);  // a stop only shortens the pause now
        }
    }

    // Built up in place: GCC 12 warns falsely (array-bounds) on a
    // concatenation of temporaries here.
    static std::string systemFileLabel(std::string_view name)
    {
        std::string label(kSystemFiles);
        label += '\\';
        label += name;
        return label;
    }

    void installSupportFiles(const fs::path& placed)
    {
        sink_.line(std::string(log::kInstallingBootLoader));
        // Taken from the set just placed on the disk, whereas the other support files are still
        // read from the USB drive.
        install(findFile(placed, kBootLoader), job_.disk, std::string(kBootLoader));
        sink_.line(std::string(log::kAttemptingSystemFiles));
        sink_.line(std::string(log::kInstallingNkBin));
        install(nkBin_, job_.disk, systemFileLabel("nk.bin"));
        sink_.line(std::string(log::kInstallingConfigSys));
        install(configSys_, job_.disk, systemFileLabel("config.sys"));
        installFolder(bitmaps_, bitmapsDir_, kWarningBitmaps);
        installFolder(manuals_, manualsDir_, kManuals);
    }

    const CopyJob& job_;
    CopySink& sink_;
    StopSignal& stop_;
    FileAccess& access_;
    SingleFile nkBin_;
    SingleFile configSys_;
    Listing bitmaps_;
    Listing manuals_;
    fs::path bitmapsDir_;
    fs::path manualsDir_;
    // Counts only failures after the set is in place; a run that fails earlier reports 1 directly.
    int problems_ = 0;
};

}  // namespace

std::vector<std::string> restoreInterruptedReplacements(const fs::path& disk)
{
    std::vector<std::string> lines;
    std::error_code ec;
    // The names are collected first, because the second loop renames and removes entries of the
    // folder being read.
    std::vector<std::string> sets;
    for (const auto& entry : fs::directory_iterator(disk, ec)) {
        const std::string name = entry.path().filename().string();
        // What follows the prefix must itself be a valid set name, so other entries that merely
        // start alike are left alone.
        if (name.starts_with(kAsidePrefix) && platform::isProgramSetName(name.substr(kAsidePrefix.size())))
            sets.push_back(name.substr(kAsidePrefix.size()));
    }
    for (const std::string& set : sets) {
        const fs::path aside = disk / asideName(set);
        const fs::path target = disk / existingName(disk, set);
        if (fs::exists(fs::symlink_status(target, ec))) {
            removeTree(aside);  // the new set did arrive; only the cleanup was cut short
        } else if (std::rename(aside.c_str(), target.c_str()) == 0) {
            syncFolder(disk);
            lines.push_back("   Note: " + set + " was restored; an earlier copy of it was interrupted.");
        }
    }
    return lines;
}

CopyReport runCopy(const CopyJob& job, CopySink& sink, StopSignal& stop, FileAccess& access)
{
    return Run(job, sink, stop, access).go();
}

}  // namespace pelarin::installer
