#include "bootloader/hex_file.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace pelarin::bootloader;
using pelarin::test::Bytes;
using pelarin::test::hexRecord;
using pelarin::test::hexText;
using pelarin::test::patternBytes;

namespace {

Bytes imageBytes(const HexImage& image, std::size_t from, std::size_t count)
{
    return Bytes(image.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 image.bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

struct RefusedCase {
    const char* name;
    std::string text;
    HexStatus status;
    std::size_t line;
};

}  // namespace

TEST(HexConversion, ThousandDataBytesFillTheImageFromZero)
{
    const Bytes data = patternBytes(1000);
    HexImage image;
    const HexResult result = convertHex(hexText(data), image);
    ASSERT_EQ(result.status, HexStatus::Converted);
    EXPECT_EQ(image.length, 1000u);
    EXPECT_EQ(imageBytes(image, 0, 1000), data);
    EXPECT_EQ(image.bytes[1000], 0xFF);
    EXPECT_EQ(result.droppedBytes, 0u);
}

TEST(HexConversion, AnExtendedAddressRecordIsTakenAsDataAtItsOwnAddress)
{
    // Type 04 is not understood as addressing: its two bytes land at 0000.
    const std::string text = hexRecord(0x04, 0x0000, {0x12, 0x34}) + hexRecord(0x00, 0x0010, {0xAA}) + hexRecord(0x01, 0, {});
    HexImage image;
    ASSERT_TRUE(convertHex(text, image).converted());
    EXPECT_EQ(imageBytes(image, 0, 2), (Bytes {0x12, 0x34}));
    EXPECT_EQ(image.bytes[0x10], 0xAA);
    EXPECT_EQ(image.length, 0x11u);
}

TEST(HexConversion, TextBetweenRecordsIsSkippedAndRecordsAfterTheEndAreIgnored)
{
    const std::string text = "junk\n" + hexRecord(0x00, 0x0004, {1, 2}) + "  \r\n\r\n" + hexRecord(0x00, 0, {9}) +
                             hexRecord(0x01, 0, {}) + hexRecord(0x00, 0x0100, {7});
    HexImage image;
    ASSERT_TRUE(convertHex(text, image).converted());
    EXPECT_EQ(imageBytes(image, 0, 6), (Bytes {9, 0xFF, 0xFF, 0xFF, 1, 2}));
    EXPECT_EQ(image.length, 6u);
}

TEST(HexConversion, DataBeyondTheImageIsDroppedAndCounted)
{
    const Bytes data = patternBytes(16);
    const std::string text = hexRecord(0x00, 0xFFF8, data) + hexRecord(0x01, 0, {});
    HexImage image;
    const HexResult result = convertHex(text, image);
    ASSERT_TRUE(result.converted());
    EXPECT_EQ(result.droppedBytes, 9u);  // 0xFFFF and the wrap-around 0x10000 to 0x10007
    EXPECT_EQ(image.length, kImageCapacity);
    EXPECT_EQ(imageBytes(image, 0xFFF8, 7), Bytes(data.begin(), data.begin() + 7));
    EXPECT_EQ(image.bytes[0], 0xFF);
    const auto lines = hexResultLines(result);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " >> 9 data byte(s) addressed beyond the 65535-byte image were dropped.");
}

TEST(HexConversion, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
    std::string badChecksum = hexText(patternBytes(48));
    badChecksum[2 * 45 + 12] = badChecksum[2 * 45 + 12] == '0' ? '1' : '0';  // a data digit of line 3
    std::string lowerCase = hexRecord(0x00, 0, {0xAB, 0xCD});
    lowerCase[9] = 'a';
    const std::string farEnd = hexRecord(0x00, 0, {1}) + std::string(kHexWalkLimit, ' ') + hexRecord(0x01, 0, {});

    const RefusedCase cases[] = {
        {"bad checksum", badChecksum, HexStatus::BadChecksum, 3},
        {"lower-case hex digit", lowerCase + hexRecord(0x01, 0, {}), HexStatus::BadRecord, 1},
        {"cut-off record", "\n" + hexRecord(0x00, 0, {1, 2, 3}).substr(0, 12), HexStatus::BadRecord, 2},
        {"no end record", hexRecord(0x00, 0, {1, 2, 3}), HexStatus::NoEndRecord, 0},
        {"end record beyond the walk", farEnd, HexStatus::NoEndRecord, 0},
        {"no data", hexRecord(0x01, 0, {}), HexStatus::NoData, 0},
        {"empty text", "", HexStatus::NoEndRecord, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HexImage image;
        const HexResult result = convertHex(c.text, image);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.bytesRead, c.text.size());
        EXPECT_EQ(image.length, 0u);
        EXPECT_EQ(image.bytes[0], 0xFF);
        EXPECT_FALSE(hexResultLines(result).empty());
    }
}

TEST(HexConversion, RefusalsSayWhy)
{
    HexResult result;
    result.status = HexStatus::BadChecksum;
    result.line = 7;
    EXPECT_EQ(hexResultLines(result), std::vector<std::string> {" >> Line 7 fails its record checksum; not converted."});
    result.status = HexStatus::TooLarge;
    EXPECT_EQ(hexResultLines(result),
              std::vector<std::string> {" >> File is larger than 524288 bytes; not converted."});
}

TEST(LoadHexFile, ReadsUpToTheTextBufferAndRefusesMore)
{
    pelarin::test::TempDir dir;
    const std::string valid = hexText(patternBytes(100));
    std::string full = valid + std::string(kHexTextCapacity - valid.size(), '\n');
    pelarin::test::writeFile(dir / "full.hex", full);
    pelarin::test::writeFile(dir / "over.hex", full + "\n");

    HexImage image;
    HexResult result = LoadHexFile(dir / "full.hex", image);
    EXPECT_EQ(result.status, HexStatus::Converted);
    EXPECT_EQ(result.bytesRead, kHexTextCapacity);
    EXPECT_EQ(image.length, 100u);

    result = LoadHexFile(dir / "over.hex", image);
    EXPECT_EQ(result.status, HexStatus::TooLarge);
    EXPECT_EQ(result.bytesRead, 0u);
    EXPECT_EQ(image.length, 0u);
}

TEST(LoadHexFile, MissingFilesAndFoldersAreUnreadable)
{
    pelarin::test::TempDir dir;
    HexImage image;
    EXPECT_EQ(LoadHexFile(dir / "none.hex", image).status, HexStatus::Unreadable);
    EXPECT_EQ(LoadHexFile(dir.path(), image).status, HexStatus::Unreadable);
    EXPECT_EQ(LoadHexFile(dir / "none.hex", image).bytesRead, 0u);
}
