/*
 * Takes a non-blocking flock on a file whose name is made from program, user id and a hash of the
 * data folder, and keeps the descriptor open for the life of the object.
 */
#include "platform/instance_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace pelarin::platform {

namespace fs = std::filesystem;

fs::path runtimeFolder()
{
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
    return fs::temp_directory_path();
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::acquire(const std::string& program, const fs::path& dataFolder)
{
    std::error_code ec;
    // Links and dot components are resolved, so different spellings of one folder give the same
    // key.
    fs::path canonical = fs::weakly_canonical(dataFolder, ec);
    if (ec) canonical = dataFolder;
    const std::size_t hash = std::hash<std::string> {}(canonical.string());
    key_ = program + "-" + std::to_string(getuid()) + "-" + std::to_string(hash);
    const fs::path lockFile = runtimeFolder() / (key_ + ".lock");
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock on.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace pelarin::platform
