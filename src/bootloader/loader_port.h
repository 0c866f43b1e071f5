#pragma once
// The byte port the loader talks through: the serial port on the panel, a
// fake in tests.

#include "platform/serial_port.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelarin::bootloader {

class LoaderPort {
public:
    virtual ~LoaderPort() = default;
    // Never waits: the bytes already received, at most `count`.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t count) = 0;
    virtual bool write(const std::uint8_t* data, std::size_t count) = 0;
    // Discards pending input and output.
    virtual void purge() = 0;
    // A descriptor that becomes readable when bytes arrive, or -1.
    virtual int handle() const { return -1; }
};

class SerialLoaderPort : public LoaderPort {
public:
    bool open(const std::string& device) { return port_.open(device); }
    void close() { port_.close(); }
    bool isOpen() const { return port_.isOpen(); }
    bool waitReadable(int timeoutMs) { return port_.waitReadable(timeoutMs); }

    std::size_t read(std::uint8_t* buffer, std::size_t count) override;
    bool write(const std::uint8_t* data, std::size_t count) override;
    void purge() override;
    int handle() const override { return port_.fd(); }

private:
    platform::SerialPort port_;
};

}  // namespace pelarin::bootloader
