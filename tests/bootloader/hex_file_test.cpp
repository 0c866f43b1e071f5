/*
 * Checks how Intel HEX text becomes a node's 64 KiB flash image, both from text in memory and from
 * a file. The input comes from small record builders or from binutils' objcopy, which also serves
 * as the independent reader the image is compared with. A good conversion is judged by its status,
 * length and bytes, including the 0xFF of erased flash around the data. A refusal must leave the
 * image empty and say why. The objcopy cases fail, rather than skip, when binutils is not
 * installed.
 */
#include "bootloader/hex_file.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using namespace pelarin::bootloader;
using pelarin::test::Bytes;
using pelarin::test::hexRecord;
using pelarin::test::hexText;
using pelarin::test::patternBytes;

using pelarin::test::objcopyHex;
using pelarin::test::objcopyReading;

namespace {

// Copies the range from `from` up to, but not including, `from + count`. Nothing is clamped, so
// the sum must stay within kImageCapacity; a count of 0 gives empty bytes, which the callers use
// when there is nothing below or above the data.
Bytes imageBytes(const HexImage& image, std::size_t from, std::size_t count)
{
    return Bytes(image.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 image.bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace

TEST(HexConversion, ThousandDataBytesFillTheImageFromZero)
{
    const Bytes data = patternBytes(1000);
    HexImage image;
    const HexResult result = convertHex(hexText(data), image);
    ASSERT_EQ(result.status, HexStatus::Converted);
    EXPECT_EQ(image.length, 1000u);
    EXPECT_EQ(imageBytes(image, 0, 1000), data);
    // The first byte after the data: the converter must leave the rest of the image erased, not
    // zeroed.
    EXPECT_EQ(image.bytes[1000], 0xFF);
}

namespace {

// HEX text as a toolchain left it, and where its lowest data byte is.
struct ToolchainCase {
    const char* name;
    // Called inside the test's loop, so objcopy runs under that case's trace and not while the
    // table is built.
    std::function<std::string(const std::filesystem::path& scratch)> text;
    // objcopy's reading begins at the lowest data byte and does not tell its address, so each case
    // has to state it.
    std::size_t lowest;
};

std::string lowerCase(std::string text)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, and char may be signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Two objcopy files in one: the first without its end record.
std::string joined(const std::string& first, const std::string& second)
{
    // The last colon starts the end record, so the cut drops just that. Left in, it would stop the
    // conversion there and the second part would be ignored.
    return first.substr(0, first.rfind(':')) + second;
}

}  // namespace

// Whatever records a toolchain writes around the data, the image holds
// exactly what objcopy reads from the same file, at the file's own
// addresses: erased flash below the lowest data byte, gaps erased.
TEST(HexConversion, ObjcopyFilesGiveTheImageObjcopyReads)
{
    pelarin::test::TempDir scratch;
    const Bytes small = patternBytes(300, 3);
    const Bytes full = patternBytes(kImageCapacity, 4);
    const ToolchainCase cases[] = {
        {"start address record (03) at the end",
         [&](const auto& dir) { return objcopyHex(small, 0, dir, {"--set-start", "0x0100"}); }, 0},
        {"the whole 64 KiB, data at 0xFFFF, and a start address",
         [&](const auto& dir) { return objcopyHex(full, 0, dir, {"--set-start", "0x0100"}); }, 0},
        {"linear start address record (05), data from 0x0100",
         [&](const auto& dir) { return objcopyHex(small, 0x100, dir, {"--set-start", "0x12345678"}); }, 0x100},
        {"extended linear address record (04) first",
         [&](const auto& dir) { return ":020000040000FA\r\n" + objcopyHex(small, 0, dir, {"--set-start", "0x0100"}); }, 0},
        {"lower-case digits", [&](const auto& dir) { return lowerCase(objcopyHex(small, 0x20, dir, {"--set-start", "0"})); },
         0x20},
        {"two parts with a gap",
         [&](const auto& dir) {
             // 300 bytes from 0x10 end at 0x13B and 200 bytes from 0xC000 end at 0xC0C7, so the
             // length must be 0xC0C8 and the space between them erased.
             const std::string low = objcopyHex(small, 0x10, dir);
             return joined(low, objcopyHex(patternBytes(200, 5), 0xC000, dir, {"--set-start", "0x10"}));
         },
         0x10},
        {"extended segment address record (02) within 64 KiB",
         [](const auto&) {
             // Segment 0x0F00 times 16 is base 0xF000, so the first data lands at 0xF010-0xF012.
             // The second 02 record sets the base back to 0 and the later data goes to 0x0200,
             // which makes it the lowest although it comes last in the file. The length is then
             // 0xF013.
             return hexRecord(0x02, 0, {0x0F, 0x00}) + hexRecord(0x00, 0x0010, {1, 2, 3}) + hexRecord(0x02, 0, {0, 0}) +
                    hexRecord(0x00, 0x0200, {4, 5}) + hexRecord(0x01, 0, {});
         },
         0x200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text(scratch.path());
        ASSERT_FALSE(text.empty()) << "objcopy (binutils) did not write the file";
        const Bytes reading = objcopyReading(text, scratch.path());
        ASSERT_FALSE(reading.empty()) << "objcopy (binutils) did not read the file";

        HexImage image;
        const HexResult result = convertHex(text, image);
        // The message is built just when the assertion fails. That keeps front() off the empty
        // list a converted file gives.
        ASSERT_EQ(result.status, HexStatus::Converted) << hexResultLines(result).front();
        EXPECT_TRUE(hexResultLines(result).empty());
        // The length counts from address 0, not from the lowest data byte. This has to be an
        // ASSERT, since the slices below take their bounds from it.
        ASSERT_EQ(image.length, c.lowest + reading.size());
        EXPECT_EQ(imageBytes(image, 0, c.lowest), Bytes(c.lowest, 0xFF));
        EXPECT_TRUE(imageBytes(image, c.lowest, reading.size()) == reading);
        // Above the data too; for the full 64 KiB case both sides are empty.
        EXPECT_EQ(imageBytes(image, image.length, kImageCapacity - image.length), Bytes(kImageCapacity - image.length, 0xFF));
    }
}

TEST(HexConversion, RecordsThatAreNotDataNeverReachTheImage)
{
    // The start address of objcopy's file and a leading 04 record used to
    // land over the reset vector at address 0.
    const std::string text = hexRecord(0x04, 0x0000, {0x00, 0x00}) + hexRecord(0x00, 0x0010, {0xAA}) +
                             hexRecord(0x03, 0x0000, {0x00, 0x00, 0x01, 0x00}) +
                             hexRecord(0x05, 0x0000, {0x00, 0x00, 0x01, 0x00}) + hexRecord(0x01, 0, {});
    HexImage image;
    ASSERT_TRUE(convertHex(text, image).converted());
    // A 03 or 05 record taken for data at its address field would leave 00 00 01 00 here.
    EXPECT_EQ(imageBytes(image, 0, 0x10), Bytes(0x10, 0xFF));
    EXPECT_EQ(image.bytes[0x10], 0xAA);
    // One past the highest data address, 0x10; the four bytes of a start address record do not
    // count towards it.
    EXPECT_EQ(image.length, 0x11u);
}

TEST(HexConversion, TextBetweenRecordsIsSkippedAndRecordsAfterTheEndAreIgnored)
{
    // The data records come with falling addresses, 4 before 0, and the one at 0x0100 follows the
    // end record. Were that one still read, the length would be 0x101 instead of 6.
    const std::string text = "junk\n" + hexRecord(0x00, 0x0004, {1, 2}) + "  \r\n\r\n" + hexRecord(0x00, 0, {9}) +
                             hexRecord(0x01, 0, {}) + hexRecord(0x00, 0x0100, {7});
    HexImage image;
    ASSERT_TRUE(convertHex(text, image).converted());
    EXPECT_EQ(imageBytes(image, 0, 6), (Bytes {9, 0xFF, 0xFF, 0xFF, 1, 2}));
    EXPECT_EQ(image.length, 6u);
}

TEST(HexConversion, DamagedFilesAreRefusedAndLeaveTheImageEmpty)
{
    pelarin::test::TempDir scratch;
    std::string badChecksum = hexText(patternBytes(48));
    // A full line is 45 characters: colon, 8 digits of header, 32 of data, 2 of checksum and the
    // line end. Offset 12 in the third is the low digit of its second data byte. Swapping it for
    // another valid digit leaves the checksum as the only thing wrong.
    badChecksum[2 * 45 + 12] = badChecksum[2 * 45 + 12] == '0' ? '1' : '0';  // a data digit of line 3
    std::string notHex = hexRecord(0x00, 0, {0xAB, 0xCD});
    notHex[9] = 'G';
    // The blanks alone use up kHexWalkLimit, so the walk stops before it meets the end record, and
    // the good data record in front must not survive.
    const std::string farEnd = hexRecord(0x00, 0, {1}) + std::string(kHexWalkLimit, ' ') + hexRecord(0x01, 0, {});
    // objcopy's own files with data past 64 KiB: it writes a 02 record for them.
    const std::string above = objcopyHex(patternBytes(100), 0x10000, scratch.path());
    const std::string across = objcopyHex(patternBytes(100), 0xFFC0, scratch.path());
    ASSERT_FALSE(above.empty() || across.empty()) << "objcopy (binutils) did not write the files";

    struct Case {
        const char* name;
        std::string text;
        HexStatus status;
        // 0 where the fault belongs to the whole text, as with a missing end record, and not to
        // one line.
        std::size_t line;
        // Left empty, the wording is not compared; the test still wants exactly one line.
        std::string reason;
    };
    const Case cases[] = {
        {"bad checksum", badChecksum, HexStatus::BadChecksum, 3, " >> Line 3 fails its record checksum; not converted."},
        {"not a hex digit", notHex + hexRecord(0x01, 0, {}), HexStatus::BadRecord, 1,
         " >> Line 1 is not a whole HEX record (cut off, or not a hex digit where one belongs); not converted."},
        {"cut-off record", "\n" + hexRecord(0x00, 0, {1, 2, 3}).substr(0, 12), HexStatus::BadRecord, 2, ""},
        {"address record of three bytes", hexRecord(0x04, 0, {0, 0, 0}) + hexRecord(0x01, 0, {}), HexStatus::BadRecord, 1, ""},
        {"unknown record type", hexRecord(0x00, 0, {1}) + hexRecord(0x06, 0, {1}) + hexRecord(0x01, 0, {}),
         HexStatus::UnknownType, 2,
         " >> Line 2 is a record of type 06, which is no data, address or end; not converted."},
        {"objcopy data at 0x10000", above, HexStatus::OutsideImage, 2,
         " >> Line 2 puts data at 0x10000, outside the node's 64 KiB (0x0000-0xFFFF); not converted."},
        {"objcopy data across 0xFFFF", across, HexStatus::OutsideImage, 6, ""},
        {"linear base 0x0800", hexRecord(0x04, 0, {0x08, 0x00}) + hexRecord(0x00, 0, {1}) + hexRecord(0x01, 0, {}),
         HexStatus::OutsideImage, 2,
         " >> Line 2 puts data at 0x8000000, outside the node's 64 KiB (0x0000-0xFFFF); not converted."},
        {"a record running past 0xFFFF", hexRecord(0x00, 0xFFF8, patternBytes(16)) + hexRecord(0x01, 0, {}),
         HexStatus::OutsideImage, 1, ""},
        {"no end record", hexRecord(0x00, 0, {1, 2, 3}), HexStatus::NoEndRecord, 0, ""},
        {"end record beyond the walk", farEnd, HexStatus::NoEndRecord, 0, ""},
        {"no data", hexRecord(0x05, 0, {0, 0, 1, 0}) + hexRecord(0x01, 0, {}), HexStatus::NoData, 0, ""},
        {"empty text", "", HexStatus::NoEndRecord, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HexImage image;
        const HexResult result = convertHex(c.text, image);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.line, c.line);
        // The size of the whole text, even where the conversion stopped at an early line.
        EXPECT_EQ(result.bytesRead, c.text.size());
        EXPECT_EQ(image.length, 0u);
        // Several cases have good data before the bad line, for example 32 bytes ahead of the bad
        // checksum, so this shows that a refusal also undoes what was already stored.
        EXPECT_EQ(imageBytes(image, 0, kImageCapacity), Bytes(kImageCapacity, 0xFF));
        const auto lines = hexResultLines(result);
        ASSERT_EQ(lines.size(), 1u);
        if (!c.reason.empty()) {
            EXPECT_EQ(lines[0], c.reason);
        }
    }
}

TEST(HexConversion, RefusalsSayWhy)
{
    HexResult result;
    result.status = HexStatus::BadChecksum;
    result.line = 7;
    EXPECT_EQ(hexResultLines(result), std::vector<std::string> {" >> Line 7 fails its record checksum; not converted."});
    // The line number is still 7 here: the size message has to ignore it.
    result.status = HexStatus::TooLarge;
    EXPECT_EQ(hexResultLines(result),
              std::vector<std::string> {" >> File is larger than 524288 bytes; not converted."});
}

TEST(LoadHexFile, ReadsUpToTheTextBufferAndRefusesMore)
{
    pelarin::test::TempDir dir;
    const std::string valid = hexText(patternBytes(100));
    // The padding comes after the end record, so it changes the size to exactly the limit and
    // nothing else. One more newline makes the file that is refused.
    std::string full = valid + std::string(kHexTextCapacity - valid.size(), '\n');
    pelarin::test::writeFile(dir / "full.hex", full);
    pelarin::test::writeFile(dir / "over.hex", full + "\n");

    HexImage image;
    HexResult result = LoadHexFile(dir / "full.hex", image);
    EXPECT_EQ(result.status, HexStatus::Converted);
    EXPECT_EQ(result.bytesRead, kHexTextCapacity);
    EXPECT_EQ(image.length, 100u);

    // The image still holds the 100 bytes of the first load, so a length of 0 below proves that
    // the refusal cleared it.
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
    // The folder exists, so this is a different path from the missing file, with the same status.
    EXPECT_EQ(LoadHexFile(dir.path(), image).status, HexStatus::Unreadable);
    EXPECT_EQ(LoadHexFile(dir / "none.hex", image).bytesRead, 0u);
}
