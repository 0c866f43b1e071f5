/*
 * Checks the line settings of the serial port and its opening, reading, writing and purging. The
 * settings are tested on a bare termios structure, the traffic on a pseudo-terminal whose master
 * side plays the far end. Bytes have to pass unchanged in both directions, and a read must not
 * block.
 */
#include "platform/serial_port.h"
#include "pty_pair.h"

#include <chrono>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>

using namespace std::chrono_literals;
using pelarin::platform::SerialPort;

TEST(SerialPort, PanelLineSettings)
{
    // Pseudo-terminals drop parity bits, so the settings are checked as applied.
    termios tio {};
    // Starts with flags contrary to the wanted ones, so a setting that is merely left alone fails
    // the checks below.
    tio.c_iflag = ISTRIP | IXON | ICRNL | PARMRK;
    tio.c_cflag = CS7 | PARODD | CSTOPB;
    pelarin::platform::applyPanelLine(tio);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_EQ(cfgetispeed(&tio), B38400);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // PARENB without PARODD is even parity, and INPCK below turns on its checking for input.
    EXPECT_TRUE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & PARODD);
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    EXPECT_TRUE(tio.c_iflag & INPCK);
    EXPECT_FALSE(tio.c_iflag & (ISTRIP | IXON | ICRNL | PARMRK));
    EXPECT_FALSE(tio.c_lflag & ICANON);
    // With VMIN and VTIME both zero, a raw read returns at once, even when nothing has arrived.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST(SerialPort, OpensAPseudoTerminalRaw)
{
    pelarin::test::PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath()));
    termios tio {};
    ASSERT_EQ(tcgetattr(port.fd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
}

TEST(SerialPort, MissingDeviceIsNotOpened)
{
    SerialPort port;
    EXPECT_FALSE(port.open("/dev/does-not-exist-pelarin"));
    EXPECT_FALSE(port.isOpen());
    std::uint8_t buf[4];
    // On a port that is not open, a read gives no bytes and a write reports failure.
    EXPECT_EQ(port.read(buf, 4), 0u);
    EXPECT_FALSE(port.write(buf, 4));
}

TEST(SerialPort, ReadReturnsAtOnceWithWhatHasArrivedNullsIncluded)
{
    pelarin::test::PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath()));
    std::uint8_t buf[302] {};

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.read(buf, sizeof buf), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);

    pty.writeMaster({0x00, 0x11, 0x00, 0x0A, 0x0D});
    ASSERT_TRUE(port.waitReadable(1000));
    // waitReadable() can return at the first byte; the pause lets the others arrive so that one
    // read gets all five.
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(port.read(buf, sizeof buf), 5u);
    EXPECT_EQ(buf[0], 0x00);
    EXPECT_EQ(buf[1], 0x11);
    EXPECT_EQ(buf[3], 0x0A);
    // With ICRNL left on, this 0x0D would have arrived as 0x0A.
    EXPECT_EQ(buf[4], 0x0D);
}

TEST(SerialPort, WritesReachTheFarEndAndPurgeDropsPendingInput)
{
    pelarin::test::PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath()));
    // Holds zero bytes and bytes above 0x7F, which text handling or seven-bit stripping would
    // damage.
    const std::uint8_t frame[] {0x07, 0x00, 0x00, 0x00, 0x00, 0x91, 0xC0};
    ASSERT_TRUE(port.write(frame, sizeof frame));
    EXPECT_EQ(pty.readMaster(1000ms), std::vector<std::uint8_t>(frame, frame + sizeof frame));

    pty.writeMaster({1, 2, 3});
    ASSERT_TRUE(port.waitReadable(1000));
    // The bytes must be in before purge(); any that came later would still be read below.
    std::this_thread::sleep_for(20ms);
    port.purge();
    std::uint8_t buf[8];
    EXPECT_EQ(port.read(buf, sizeof buf), 0u);
}
