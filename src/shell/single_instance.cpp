#include "shell/single_instance.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pelarin::shell {

namespace {

// The socket's address; false when the path is too long for one.
bool socketAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& p = path.native();
    if (p.empty() || p.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
    return true;
}

// Asks the copy listening at `path` to come to the front; nothing when none listens.
void poke(const std::filesystem::path& path)
{
    sockaddr_un address;
    if (!socketAddress(path, address)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        [[maybe_unused]] const ssize_t n = ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
    }
    ::close(fd);
}

}  // namespace

SingleInstance::~SingleInstance()
{
    delete notifier_;
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
    }
}

bool SingleInstance::claim(const std::string& program, const std::filesystem::path& dataFolder)
{
    const bool first = lock_.acquire(program, dataFolder);
    socketPath_ = platform::runtimeFolder() / (lock_.key() + ".sock");
    if (!first) {
        poke(socketPath_);
        return false;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(socketPath_, address)) return;
    // Left behind by a copy that died; the lock says no copy uses it now.
    ::unlink(socketPath_.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // Only this user may connect (the runtime folder may be the shared /tmp).
    if (::fchmod(fd, 0600) != 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath_.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { takeConnections(); });
}

void SingleInstance::takeConnections()
{
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A copy of this user's only; what it sends does not matter.
        ucred peer {};
        socklen_t length = sizeof peer;
        const bool ours = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
        ::close(client);
        if (ours && activate_) activate_();
    }
}

}  // namespace pelarin::shell
