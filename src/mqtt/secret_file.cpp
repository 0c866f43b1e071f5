/*
 * Loads a password into a Secret and checks a certificate authority file, which is handed back as
 * a path only. Both go through readSmallFile(), which reports an error text, the file mode and the
 * bytes; the callers then apply their own rules on size and content. They must look at the error
 * first, because a failed open leaves the mode at 0, which would pass the permission tests, and a
 * failed read can leave part of the bytes.
 */
#include "mqtt/secret_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelarin::mqtt {

namespace fs = std::filesystem;

namespace {

// Reads at most `limit` + 1 bytes of a regular file into `bytes`.
struct FileRead {
    mode_t mode = 0;
    std::string error;  // empty when read
};

void wipe(char* p, std::size_t n)
{
    volatile char* v = p;
    for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

FileRead readSmallFile(const fs::path& file, std::size_t limit, std::string& bytes)
{
    FileRead r;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the type
    // check then refuses.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    // Asked of the open descriptor, so type and mode belong to the very file that is read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = "not a regular file";
        return r;
    }
    r.mode = st.st_mode;
    char buffer[4096];
    // Stops once the limit is passed, so a huge file is not read whole and the caller sees a size
    // above its limit.
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The bytes also passed through this stack buffer, which would otherwise keep a password after
    // the return.
    wipe(buffer, sizeof buffer);
    return r;
}

std::string about(const fs::path& file) { return "file " + quoted(file.string(), 200) + ": "; }

}  // namespace

Secret& Secret::operator=(const Secret& other)
{
    // Without this test, assigning a Secret to itself would wipe the text before copying it.
    if (this != &other) {
        wipe();
        text_ = other.text_;
    }
    return *this;
}

Secret::Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }

Secret& Secret::operator=(Secret&& other) noexcept
{
    if (this != &other) {
        wipe();
        text_ = std::move(other.text_);
        other.wipe();
    }
    return *this;
}

Secret::~Secret() { wipe(); }

// Through a volatile pointer, so the stores are not dropped as dead.
void Secret::wipe() noexcept
{
    mqtt::wipe(text_.data(), text_.size());
    text_.clear();
}

Checked<Secret> readPasswordFile(const fs::path& file)
{
    using Result = Checked<Secret>;
    // On the heap from the start, so the move into the Secret leaves no copy behind.
    std::string raw;
    // An append starts at no more than the limit and adds up to 4096 bytes, so the string does not
    // reallocate and leave an unwiped block behind.
    raw.reserve(kMaxPasswordFileSize + 4096 + 1);
    const FileRead r = readSmallFile(file, kMaxPasswordFileSize, raw);
    // Taken over before the checks, so the early returns below also wipe what was read.
    const Secret bytes(std::move(raw));
    if (!r.error.empty()) return Result::failure("password " + about(file) + r.error);
    // Group reading is allowed: mode 0640 passes, 0644 is refused here and 0660 by the next test.
    if ((r.mode & (S_IROTH | S_IWOTH)) != 0)
        return Result::failure("password " + about(file) + "others may read or write it; allow its owner only (chmod 600)");
    if ((r.mode & S_IWGRP) != 0)
        return Result::failure("password " + about(file) + "its group may write it; allow its owner only (chmod 600)");
    if (bytes.reveal().size() > kMaxPasswordFileSize)
        return Result::failure("password " + about(file) + "longer than " + std::to_string(kMaxPasswordFileSize) + " bytes");
    // One line ending is removed. A second one stays in the text and is refused below as more than
    // one line.
    std::string_view text = bytes.reveal();
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.empty()) return Result::failure("password " + about(file) + "empty");
    // The explicit length 3 keeps the NUL in the set; without it the view would end before that
    // character.
    if (text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
        return Result::failure("password " + about(file) + "more than one line (or a NUL byte)");
    // The view points into bytes, which is wiped on return, so the result needs its own copy.
    return Secret(std::string(text));
}

Checked<fs::path> checkCaFile(const fs::path& file)
{
    using Result = Checked<fs::path>;
    std::string bytes;
    const FileRead r = readSmallFile(file, kMaxCaFileSize, bytes);
    if (!r.error.empty()) return Result::failure("certificate authority " + about(file) + r.error);
    if (bytes.size() > kMaxCaFileSize) return Result::failure("certificate authority " + about(file) + "larger than 1 MiB");
    // Looks for the PEM marker only; the certificate itself is not parsed here.
    if (bytes.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return Result::failure("certificate authority " + about(file) + "holds no PEM certificate");
    return file;
}

}  // namespace pelarin::mqtt
