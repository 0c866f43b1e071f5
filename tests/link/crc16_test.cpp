/*
 * Pins the frame check to known values, then shows which buffers the panel accepts as a status
 * frame. The check covers the data and follows it low byte first: 06 00 has the CRC 0x1002 and
 * goes out as 06 00 02 10.
 */
#include "link/crc16.h"
#include "link/frames.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pelarin::link;

TEST(Crc16, CheckValues)
{
    const std::uint8_t digits[] {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // This is the well-known check value of CRC-16/MODBUS for the digits 1 to 9.
    EXPECT_EQ(crc16(digits, sizeof digits), 0x4B37);

    std::uint8_t idle[7] {0x07, 0x00, 0x00, 0x00, 0x00};
    appendCheck(idle, 5);
    EXPECT_EQ(std::vector<std::uint8_t>(idle, idle + 7), std::vector<std::uint8_t>(kIdleFrame.begin(), kIdleFrame.end()));
    EXPECT_EQ(idle[5], 0x91);
    EXPECT_EQ(idle[6], 0xC0);

    std::uint8_t reconnect[4] {0x06, 0x00};
    appendCheck(reconnect, 2);
    EXPECT_EQ(reconnect[2], 0x02);
    EXPECT_EQ(reconnect[3], 0x10);
}

std::vector<std::uint8_t> makeStatusFrame(std::uint8_t seed)
{
    std::vector<std::uint8_t> f(kStatusFrameSize);
    for (std::size_t i = 0; i < kFrameDataSize; ++i) f[i] = static_cast<std::uint8_t>(i * 7 + seed);
    appendCheck(f.data(), kFrameDataSize);
    return f;
}

TEST(Crc16, StatusFrameAcceptance)
{
    const auto good = makeStatusFrame(3);
    EXPECT_TRUE(isValidStatusFrame(good.data(), good.size()));

    auto swapped = good;
    // Bytes 300 and 301 are the check itself, so this is a frame with the right CRC in the wrong
    // byte order.
    std::swap(swapped[300], swapped[301]);
    EXPECT_FALSE(isValidStatusFrame(swapped.data(), swapped.size()));

    auto corrupted = good;
    corrupted[150] ^= 0x01;
    EXPECT_FALSE(isValidStatusFrame(corrupted.data(), corrupted.size()));

    // One byte short of 302 is refused although the bytes present are good.
    EXPECT_FALSE(isValidStatusFrame(good.data(), 301));
    EXPECT_FALSE(isValidStatusFrame(good.data(), 0));
}
