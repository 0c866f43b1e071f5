#pragma once
// One running copy per data folder: an exclusive lock on a file named after
// the folder in the runtime directory. The lock goes with the process.

#include <filesystem>
#include <string>

namespace pelarin::platform {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock for `dataFolder` of `program`.
    bool acquire(const std::string& program, const std::filesystem::path& dataFolder);
    // A name, the same for every copy on the same folder, for the local socket
    // through which a second copy asks the first to come to the front.
    const std::string& key() const { return key_; }

private:
    int fd_ = -1;
    std::string key_;
};

std::filesystem::path runtimeFolder();

}  // namespace pelarin::platform
