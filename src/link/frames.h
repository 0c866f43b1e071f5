#pragma once
// Outer shape of the frames on the display link.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pelarin::link {

inline constexpr std::size_t kFrameDataSize = 300;     // StatusFrame data bytes
inline constexpr std::size_t kStatusFrameSize = 302;   // with the CRC
inline constexpr std::size_t kCommandFrameCapacity = 108;
inline constexpr std::size_t kRecordStart = 2;          // first record of a record frame
inline constexpr std::size_t kRecordLimit = 100;        // a record starts only below this position

inline constexpr std::uint8_t kReconnectFrameType = 0x06;
inline constexpr std::uint8_t kIdleFrameLength = 0x07;

inline constexpr std::array<std::uint8_t, 7> kIdleFrame {0x07, 0x00, 0x00, 0x00, 0x00, 0x91, 0xC0};
inline constexpr std::array<std::uint8_t, 4> kReconnectFrame {0x06, 0x00, 0x02, 0x10};

// Exactly 302 bytes whose last two hold the CRC of the first 300.
bool isValidStatusFrame(const std::uint8_t* data, std::size_t count);

}  // namespace pelarin::link
