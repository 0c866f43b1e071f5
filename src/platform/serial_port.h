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
    // opened; a device that refuses a setting keeps its previous one.
    bool open(const std::string& device);
    void close();
    bool isOpen() const { return fd_ >= 0; }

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
    int fd_ = -1;
};

// The panel's line settings applied to a terminal's attributes.
void applyPanelLine(termios& tio);
// Puts an open terminal into the panel's line settings (also used on ptys).
void configureLine(int fd);

}  // namespace pelarin::platform
