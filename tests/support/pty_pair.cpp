/*
 * Opens a pseudo-terminal and gives tests its master side for writing and reading bytes. Both
 * sides are set up before the constructor returns, and the destructor closes them.
 */
#include "pty_pair.h"

#include "platform/serial_port.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace pelarin::test {

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slavePath_ = ptsname(master_);
    // On Linux a master read fails while no slave is open, which would end readMaster() between
    // two openers of the device.
    slaveKeep_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    platform::configureLine(slaveKeep_);
    termios tio {};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
}

PtyPair::~PtyPair()
{
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
    if (master_ >= 0) ::close(master_);
}

void PtyPair::writeMaster(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("pty write failed");
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> PtyPair::readMaster(std::chrono::milliseconds timeout, std::chrono::milliseconds settle)
{
    std::vector<std::uint8_t> out;
    int wait = static_cast<int>(timeout.count());
    for (;;) {
        pollfd p {master_, POLLIN, 0};
        // Silence, an error or a hangup without data ends the reading. The bytes gathered so far
        // are returned, possibly none.
        if (poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) break;
        std::uint8_t buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
        // After the first bytes only the short settle time applies, and it starts anew with each
        // chunk.
        wait = static_cast<int>(settle.count());
    }
    return out;
}

}  // namespace pelarin::test
