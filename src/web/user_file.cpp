/*
 * Keeps the users file, one name and Argon2id hash per line, and makes and checks the hashes.
 * loadUsers reads the file without a lock, which works because writers replace it by rename
 * instead of editing it in place. addUser and removeUser both go through changeUsers, which locks,
 * reads, applies the change to a map and has writeUsers put the new file in place before the lock
 * is released. Functions that return a string give "" for success, except hashPassword, where ""
 * means failure.
 */
#include "web/user_file.h"

#include "web/crypto.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelarin::web {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// Written first on each change. writeUsers rebuilds the file from the map, so comments added by
// hand are lost then; parseUsers skips this line for its #.
constexpr std::string_view kHeader = "# pelarin-web users: name:Argon2id hash. Change with --add-user / --remove-user.\n";

std::string systemError(const std::string& what, const fs::path& file)
{
    return what + " " + file.string() + ": " + std::strerror(errno);
}

// Parses the text of a users file; "" or why it is not one.
std::string parseUsers(const std::string& text, std::map<std::string, std::string>* hashes)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) return "line " + std::to_string(number) + " is not name:hash";
        std::string name = line.substr(0, colon);
        std::string hash = line.substr(colon + 1);
        if (!isUserName(name)) return "line " + std::to_string(number) + " has an invalid user name";
        // crypto_pwhash_STRBYTES counts the closing zero, so a hash has to be shorter than that.
        // When a name stands on two lines, the later hash wins.
        if (!hash.starts_with("$argon2id$") || hash.size() >= crypto_pwhash_STRBYTES)
            return "line " + std::to_string(number) + " is not an Argon2id hash";
        (*hashes)[std::move(name)] = std::move(hash);
    }
    return {};
}

std::string readAll(int fd, std::string* text)
{
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        if (n == 0) return {};
        text->append(buffer, static_cast<std::size_t>(n));
        if (text->size() > kMaxFileBytes) return "file larger than 1 MB";
    }
}

// write may take only part of the data, so the loop drops what was written and goes on with the
// rest.
bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `hashes` to a temporary file beside `file` and renames it over.
// The new file keeps the old one's owner, group and mode (a service may read
// it through its group), never more than owner and group may read and write.
std::string writeUsers(const fs::path& file, const std::map<std::string, std::string>& hashes, const struct stat& old)
{
    std::string text(kHeader);
    for (const auto& [name, hash] : hashes) text += name + ":" + hash + "\n";

    // The temporary file has to lie in the same folder, because rename cannot move a file between
    // file systems. A bare file name has no parent path, hence ".".
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string temp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return systemError("cannot create a file beside", file);
    // An old mode of 0664 gives 0660 and 0440 gives 0640: others lose access, and the owner can
    // always read and write.
    const mode_t mode = (old.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP)) | S_IRUSR | S_IWUSR;
    bool ok = ::fchmod(fd, mode) == 0;
    std::string error = ok ? std::string() : systemError("cannot set the mode of", temp);
    if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        ok = false;
        error = systemError("cannot keep the owner and group of", file);
    }
    // Data goes in only after mode and owner are set, and is flushed before the rename, so a crash
    // cannot leave the name on a half-written file.
    if (ok && !(writeAll(fd, text) && ::fsync(fd) == 0)) {
        ok = false;
        error = systemError("cannot write", temp);
    }
    ::close(fd);
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) return systemError("cannot replace", file);
    if (!ok) {
        ::unlink(temp.c_str());
        return error;
    }
    // Flushes the folder so that the rename itself survives a crash. Failure is not reported,
    // since the new list is already in place.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

// Runs `change` on the list under an exclusive lock of the file, then writes
// it. A lock taken on a file another run has just replaced is taken again on
// the new one.
template <typename Change>
std::string changeUsers(const fs::path& file, Change change)
{
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Creates a missing file, because there must be one to lock. It is empty and parses as a
        // list without users, so the first addUser needs no special case.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) return systemError("cannot open", file);
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return systemError("cannot lock", file);
        }
        struct stat held {}, current {};
        // flock holds the opened file, not its name. If another run renames a new file into place
        // while this one waits, the lock is on the old inode and the path shows a new one. Going
        // on would read the old list and lose the other run's change.
        if (::fstat(fd, &held) != 0 || ::stat(file.c_str(), &current) != 0 || held.st_ino != current.st_ino) {
            ::close(fd);
            continue;
        }
        std::string text;
        std::string error = readAll(fd, &text);
        std::map<std::string, std::string> hashes;
        if (error.empty()) error = parseUsers(text, &hashes);
        if (error.empty()) error = change(hashes);
        // held supplies the owner, group and mode of the new file. The lock lasts until the close
        // below, after the rename.
        if (error.empty()) error = writeUsers(file, hashes, held);
        else error = file.string() + ": " + error;
        ::close(fd);
        return error;
    }
    return file.string() + " keeps changing; try again";
}

}  // namespace

// Neither a colon nor # is allowed, so parseUsers can split at the first colon and no user's line
// reads as a comment.
bool isUserName(std::string_view name)
{
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '@' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string passwordProblem(std::string_view password)
{
    if (password.size() < kMinPasswordLength)
        return "the password needs at least " + std::to_string(kMinPasswordLength) + " characters";
    if (password.size() > kMaxPasswordLength)
        return "the password may have at most " + std::to_string(kMaxPasswordLength) + " characters";
    return {};
}

// The result carries its salt and cost settings, so verifyPassword needs no cost and hashes of
// either cost can share a file. Returns "" when hashing fails, for instance for lack of memory.
std::string hashPassword(std::string_view password, PasswordCost cost)
{
    ensureSodium();
    const bool moderate = cost == PasswordCost::Moderate;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                              moderate ? crypto_pwhash_OPSLIMIT_MODERATE : crypto_pwhash_OPSLIMIT_MIN,
                              moderate ? crypto_pwhash_MEMLIMIT_MODERATE : crypto_pwhash_MEMLIMIT_MIN,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool verifyPassword(const std::string& hash, std::string_view password)
{
    ensureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

UserList loadUsers(const fs::path& file)
{
    UserList list;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is an empty list, not an error.
        if (errno != ENOENT) list.error = systemError("cannot read", file);
        return list;
    }
    std::string text;
    std::string error = readAll(fd, &text);
    ::close(fd);
    if (error.empty()) error = parseUsers(text, &list.hashes);
    if (!error.empty()) {
        list.hashes.clear();
        list.error = file.string() + ": " + error;
    }
    return list;
}

// Also changes a password, as an existing name gets the new hash. Hashing is slow by design and is
// done before changeUsers takes the lock.
std::string addUser(const fs::path& file, const std::string& name, std::string_view password, PasswordCost cost)
{
    if (!isUserName(name)) return "a user name is 1 to 64 characters of A-Z a-z 0-9 . _ @ -";
    if (auto problem = passwordProblem(password); !problem.empty()) return problem;
    const std::string hash = hashPassword(password, cost);
    if (hash.empty()) return "cannot hash the password (out of memory?)";
    return changeUsers(file, [&](std::map<std::string, std::string>& hashes) {
        hashes[name] = hash;
        return std::string();
    });
}

std::string removeUser(const fs::path& file, const std::string& name)
{
    return changeUsers(file, [&](std::map<std::string, std::string>& hashes) {
        // A non-empty result makes changeUsers stop before writing, so the list stays as it was.
        if (hashes.erase(name) == 0) return "no user " + name;
        return std::string();
    });
}

}  // namespace pelarin::web
