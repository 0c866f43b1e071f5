/*
 * Drives a terminal device through a non-blocking descriptor and keeps two things between calls:
 * the path last asked for and a sticky failure flag. Opening first closes the old descriptor, then
 * applies the line settings, so reopening is just an open on the remembered path. Errors from
 * reads and writes set the same flag that hasFailed() also sets after a poll, and closing clears
 * it.
 */
#include "platform/serial_port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pelarin::platform {

SerialPort::~SerialPort() { close(); }

void applyPanelLine(termios& tio)
{
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tio.c_cflag &= ~(CSIZE | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | PARENB | CREAD | CLOCAL;
    // Parity checking on; bytes with parity errors are dropped rather than
    // marked, and nulls are passed through untouched.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    tio.c_iflag |= INPCK | IGNPAR;
    // With both at zero, a read on an idle line comes back at once with nothing instead of waiting
    // for a first byte.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

void configureLine(int fd)
{
    termios tio {};
    if (tcgetattr(fd, &tio) != 0) return;
    applyPanelLine(tio);
    tcsetattr(fd, TCSANOW, &tio);
}

bool SerialPort::open(const std::string& device)
{
    close();
    // Stored before the attempt, so a failed open still leaves reopen() a path to try.
    device_ = device;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Exclusive, as the panel's port is: a second opener is refused.
    ioctl(fd, TIOCEXCL);
    configureLine(fd);
    fd_ = fd;
    return true;
}

void SerialPort::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = false;
}

bool SerialPort::reopen()
{
    const std::string device = device_;
    return !device.empty() && open(device);
}

void SerialPort::noteError(int error)
{
    if (error == EIO || error == ENODEV || error == ENXIO || error == EPIPE || error == EBADF) failed_ = true;
}

bool SerialPort::hasFailed()
{
    if (fd_ < 0 || failed_) return failed_;
    // No events are requested because poll reports hang-up, error and invalid descriptor
    // regardless; waiting input alone does not count as failure.
    pollfd p {fd_, 0, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) failed_ = true;
    return failed_;
}

std::size_t SerialPort::read(std::uint8_t* buffer, std::size_t count)
{
    if (fd_ < 0) return 0;
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd_, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN from a drained queue also comes through here; noteError ignores it, so the port
        // is not marked failed.
        if (n < 0) noteError(errno);
        break;
    }
    return got;
}

bool SerialPort::write(const std::uint8_t* data, std::size_t count)
{
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // A full output queue gets up to one second to make room, counted afresh after each
            // partial write. On a timeout the result is false although the first `done` bytes have
            // already been handed over.
            pollfd p {fd_, POLLOUT, 0};
            if (poll(&p, 1, 1000) > 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) continue;
        }
        if (n < 0) noteError(errno);
        return false;
    }
    return true;
}

void SerialPort::purge()
{
    if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

bool SerialPort::waitReadable(int timeoutMs)
{
    if (fd_ < 0) return false;
    pollfd p {fd_, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

}  // namespace pelarin::platform
