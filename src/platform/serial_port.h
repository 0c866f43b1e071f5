#pragma once
// The serial port as both serial protocols need it: 38400 baud, 8 data bits,
// even parity with checking, 1 stop bit, raw, null bytes kept, and reads that
// return at once with whatever has arrived.

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

namespace pelarin::platform {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device exclusively and sets the line. False when it cannot be
    // opened; a device that refuses a setting keeps its previous one. The
    // path is kept for reopen().
    bool open(const std::string& device);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // True once the device has gone away: a hang-up, or a read or write that
    // failed with EIO, ENODEV, ENXIO or EPIPE (a USB adapter pulled or reset,
    // the far end of a pseudo-terminal closed). The port stays failed until
    // it is closed.
    bool hasFailed();
    // Closes the port and opens the same path again with the same line
    // settings; false while the device is not there.
    bool reopen();
    const std::string& device() const { return device_; }

    // Never waits: returns the bytes already received, at most `count`;
    // 0 when nothing has arrived or the port is closed.
    std::size_t read(std::uint8_t* buffer, std::size_t count);

    // Writes all bytes (blocking until the driver has taken them).
    bool write(const std::uint8_t* data, std::size_t count);

    // Discards pending input and output.
    void purge();

    // Waits up to `timeoutMs` for input to arrive; true when some is there.
    bool waitReadable(int timeoutMs);

    int fd() const { return fd_; }

private:
    void noteError(int error);

    int fd_ = -1;
    bool failed_ = false;
    std::string device_;
};

// The panel's line settings applied to a terminal's attributes.
void applyPanelLine(termios& tio);
// Puts an open terminal into the panel's line settings (also used on ptys).
void configureLine(int fd);

}  // namespace pelarin::platform
