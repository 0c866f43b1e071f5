/*
 * Each override forwards its call unchanged to the serial port the object holds, adding no
 * buffering.
 */
#include "bootloader/loader_port.h"

namespace pelarin::bootloader {

std::size_t SerialLoaderPort::read(std::uint8_t* buffer, std::size_t count) { return port_.read(buffer, count); }

bool SerialLoaderPort::write(const std::uint8_t* data, std::size_t count) { return port_.write(data, count); }

void SerialLoaderPort::purge() { port_.purge(); }

}  // namespace pelarin::bootloader
