/*
 * Copies, replaces and deletes files by direct system calls, so that links, half-written files and
 * late write errors are dealt with explicitly. copyRegularFile() does the copying and
 * replaceFile() wraps it with a temporary name and a rename; removeTree() deletes through open
 * folder descriptors. Errors come back as codes, not exceptions. FileAccess carries the calls
 * around a copy that can report an error of their own, and its before-hooks are asked ahead of the
 * reads and writes.
 */
#include "installer/file_ops.h"

#include "platform/ce_paths.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace pelarin::installer {

namespace fs = std::filesystem;

namespace {

// Must be called straight after the failed call, before anything else can change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Closes a descriptor when it goes.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and says whether the last writes reached the file.
    std::error_code close()
    {
        const int fd = fd_;
        // Given up before the result is known, so the destructor does not close the number again,
        // even when this close fails.
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code() : lastError();
    }

private:
    int fd_;
};

constexpr std::size_t kBlock = 256 * 1024;

// write() may accept less than asked. If it takes 100000 of 262144 bytes, the loop goes on with
// the remaining 162144. A call broken off by a signal is repeated.
std::error_code writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastError();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

std::optional<std::uint64_t> FileAccess::freeBytes(const fs::path& dir)
{
    struct statvfs st {};
    if (::statvfs(dir.c_str(), &st) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. Both are widened first, so the product is computed in 64 bits.
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

// Both hooks let the copy go on here. The number is the byte offset reached, and an error returned
// would end the copy there.
std::error_code FileAccess::beforeRead(const fs::path&, std::uint64_t) { return {}; }
std::error_code FileAccess::beforeWrite(const fs::path&, std::uint64_t) { return {}; }

std::error_code FileAccess::exchange(const fs::path& a, const fs::path& b)
{
    // Swaps the two names in one step, so neither is missing at any moment. Both must exist and
    // lie on the same file system.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) return lastError();
    return {};
}

std::error_code FileAccess::removeSet(const fs::path& set) { return removeTree(set); }

FileAccess& realFileAccess()
{
    static FileAccess access;
    return access;
}

std::string CopyFileResult::verb() const
{
    switch (failure) {
    case Failure::Write: return "write";
    case Failure::Stopped: return "finish";
    // The remaining failures all concern the source: it could not be read, was no regular file or
    // changed.
    default: return "read";
    }
}

std::string CopyFileResult::reason() const
{
    switch (failure) {
    case Failure::None: return {};
    case Failure::NotAFile: return "not a regular file";
    case Failure::Changed: return "it changed or vanished while being copied";
    case Failure::Stopped: return "cancelled";
    // Read and write failures carry a system error, whose message is used.
    default: return error.message();
    }
}

fs::perms copiedFilePermissions(const std::string& name)
{
    // The length test keeps a file named just ".exe" from counting as a program. "Setup.EXE" gets
    // mode 0755 and "a.hex" 0644.
    const bool program = name.size() > 4 && platform::equalsNoCase(std::string_view(name).substr(name.size() - 4), ".exe");
    using P = fs::perms;
    const P readable = P::owner_read | P::owner_write | P::group_read | P::others_read;
    return program ? readable | P::owner_exec | P::group_exec | P::others_exec : readable;
}

// The target must not exist yet. Once it has been created, each failure removes it again, so a
// partial copy is not left under that name.
CopyFileResult copyRegularFile(const fs::path& source, const fs::path& target, FileAccess& access,
                               const std::atomic<bool>* stop)
{
    CopyFileResult r;
    auto fail = [&](CopyFileResult::Failure f, std::error_code ec) {
        r.failure = f;
        r.error = ec;
        return r;
    };
    using F = CopyFileResult::Failure;
    // Offset 0 is asked here, before the open; the loop asks only for later offsets, so the start
    // is not asked twice.
    if (auto ec = access.beforeRead(source, 0)) return fail(F::Read, ec);
    // O_NOFOLLOW: a link is not followed; O_NONBLOCK: a pipe cannot hold us up.
    Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // With O_NOFOLLOW, opening a link fails with ELOOP, which is reported as not being a regular
    // file.
    if (!in.valid()) return fail(errno == ELOOP ? F::NotAFile : F::Read, lastError());
    struct stat before {};
    // Examines the open descriptor rather than the path, so the answer is about the very file that
    // will be read.
    if (::fstat(in.get(), &before) != 0) return fail(F::Read, lastError());
    if (!S_ISREG(before.st_mode)) return fail(F::NotAFile, {});

    const auto mode = static_cast<mode_t>(copiedFilePermissions(target.filename().string()));
    // O_EXCL makes the open fail on an existing name, so nothing is overwritten and discard() only
    // removes a file made here.
    Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!out.valid()) return fail(F::Write, lastError());
    // Callers pass lastError() as an argument, so errno is read before the close and unlink below
    // can change it.
    auto discard = [&](F f, std::error_code ec) {
        out.close();
        ::unlink(target.c_str());
        return fail(f, ec);
    };

    std::vector<char> block(kBlock);
    std::uint64_t offset = 0;
    for (;;) {
        // Looked at once per block, so a stop takes effect after at most one more block of 256
        // KiB.
        if (stop && stop->load()) return discard(F::Stopped, {});
        if (offset > 0) {
            if (auto ec = access.beforeRead(source, offset)) return discard(F::Read, ec);
        }
        const ssize_t n = ::read(in.get(), block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return discard(F::Read, lastError());
        if (n == 0) break;
        if (auto ec = access.beforeWrite(target, offset)) return discard(F::Write, ec);
        if (auto ec = writeAll(out.get(), block.data(), static_cast<std::size_t>(n))) return discard(F::Write, ec);
        offset += static_cast<std::uint64_t>(n);
    }
    struct stat after {};
    if (::fstat(in.get(), &after) != 0) return discard(F::Read, lastError());
    // A file that grew from 1000 to 1200 bytes fails on its size, and one rewritten at the same
    // length shows by its modification time, compared down to the nanosecond.
    if (offset != static_cast<std::uint64_t>(before.st_size) || after.st_size != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return discard(F::Changed, {});
    // The mode asked at open was cut by the umask.
    if (::fchmod(out.get(), mode) != 0 || ::fsync(out.get()) != 0) return discard(F::Write, lastError());
    // A close can still report a failed write, so success is claimed only after it. The descriptor
    // is gone by then, which leaves just the unlink.
    if (auto ec = out.close()) {
        ::unlink(target.c_str());
        return fail(F::Write, ec);
    }
    r.bytes = offset;
    return r;
}

CopyFileResult replaceFile(const fs::path& source, const fs::path& dir, const std::string& name, FileAccess& access)
{
    // The temporary file sits in the target folder, hence on the same file system, where rename
    // replaces the old file in one step. Until then the old file stays whole, and a failed copy
    // does not touch it.
    const fs::path temp = dir / (".installing-" + name);
    ::unlink(temp.c_str());  // left by an earlier run that was cut off
    CopyFileResult r = copyRegularFile(source, temp, access);
    if (!r.ok()) return r;
    if (::rename(temp.c_str(), (dir / name).c_str()) != 0) {
        r.failure = CopyFileResult::Failure::Write;
        r.error = lastError();
        ::unlink(temp.c_str());
        return r;
    }
    // The rename is an entry in the folder, so the folder itself has to be flushed for it to
    // outlast a power cut.
    syncFolder(dir);
    return r;
}

namespace {

// Empties an open folder, going down into subfolders. It carries on after a failure to remove as
// much as it can, and returns the first error.
std::error_code removeContents(int dirFd)
{
    // closedir() also closes the descriptor it was given, and dirFd is still needed for the calls
    // below.
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return lastError();
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return lastError();
    }
    // The names are gathered before anything is deleted, as removing entries during readdir() can
    // upset the listing.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(dir);

    std::error_code first;
    auto note = [&first](std::error_code ec) {
        if (ec && !first) first = ec;
    };
    for (const auto& name : names) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that has vanished meanwhile is as good as deleted.
            if (errno != ENOENT) note(lastError());
            continue;
        }
        // The status is that of the entry itself, so a link to a folder is unlinked below and the
        // folder it points to is left alone.
        if (S_ISDIR(st.st_mode)) {
            Fd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.valid()) {
                note(lastError());
                continue;
            }
            note(removeContents(sub.get()));
            // Tried even if the contents failed; note() keeps the earlier error, which tells more
            // than "not empty" would.
            if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) note(lastError());
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            note(lastError());
        }
    }
    return first;
}

}  // namespace

// A missing path counts as success, so a removal can be repeated. A file or link is unlinked; a
// folder is emptied first, and stays if anything in it could not be removed.
std::error_code removeTree(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::error_code() : lastError();
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
    Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) return lastError();
    if (auto ec = removeContents(dir.get())) return ec;
    dir.close();
    return ::rmdir(path.c_str()) == 0 ? std::error_code() : lastError();
}

// Flushes the folder's own entries, meaning names made, renamed or removed, which syncing a file
// does not promise.
std::error_code syncFolder(const fs::path& dir)
{
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0) return lastError();
    return {};
}

std::string existingName(const fs::path& dir, const std::string& name)
{
    return platform::findNoCase(dir, name).string();
}

}  // namespace pelarin::installer
