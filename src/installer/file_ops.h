#pragma once
// The file work of the installer: copies that never leave a half-written file
// under a name anything reads, folder trees removed without following links,
// and the seam (`FileAccess`) through which tests make a disk full, a file
// unreadable or a drive vanish.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace pelarin::installer {

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Bytes free for this program on the volume holding `dir`; empty when unknown.
    virtual std::optional<std::uint64_t> freeBytes(const std::filesystem::path& dir);
    // Asked before `source` is opened (offset 0) and before each later block is read.
    virtual std::error_code beforeRead(const std::filesystem::path& source, std::uint64_t offset);
    // Asked before each block is written to `target` at `offset`.
    virtual std::error_code beforeWrite(const std::filesystem::path& target, std::uint64_t offset);
    // Swaps two folders in one step.
    virtual std::error_code exchange(const std::filesystem::path& a, const std::filesystem::path& b);
    // Removes an old set with everything in it (removeTree below).
    virtual std::error_code removeSet(const std::filesystem::path& set);
};

// The plain file system, with nothing injected.
FileAccess& realFileAccess();

struct CopyFileResult {
    enum class Failure { None, NotAFile, Read, Write, Changed, Stopped };
    Failure failure = Failure::None;
    std::error_code error;
    std::uint64_t bytes = 0;

    bool ok() const { return failure == Failure::None; }
    // "read", "write" ... for the log line, and the reason.
    std::string verb() const;
    std::string reason() const;
};

// Permissions of a copied file: programs (".exe", any case) may be run.
std::filesystem::perms copiedFilePermissions(const std::string& name);

// Copies the regular file `source` (a link, device or pipe is refused) into
// the new file `target`, flushed to the disk. Checks `stop` between blocks
// when given. On failure `target` is removed.
CopyFileResult copyRegularFile(const std::filesystem::path& source, const std::filesystem::path& target,
                               FileAccess& access, const std::atomic<bool>* stop = nullptr);

// Puts a copy of `source` in place of `dir`/`name`: written to a temporary
// file beside it, flushed, then renamed over it, so whoever opens the name
// gets the old file or the new one, never a part.
CopyFileResult replaceFile(const std::filesystem::path& source, const std::filesystem::path& dir,
                           const std::string& name, FileAccess& access);

// Removes `path` with everything in it; links are removed, never followed.
std::error_code removeTree(const std::filesystem::path& path);

// Flushes a folder's entries (new names, renames) to the disk.
std::error_code syncFolder(const std::filesystem::path& dir);

// The entry of `dir` named `name` without regard to case; `name` when none.
std::string existingName(const std::filesystem::path& dir, const std::string& name);

}  // namespace pelarin::installer
