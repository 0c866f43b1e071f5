/*
 * Checks the text report built from raw scan records and the set of node addresses that goes with
 * it. Each record is five bytes: two versions, address, node type and status. buildScanReport
 * turns them into a fixed header followed by node lines, each with a blank line after it, and
 * marks the addresses found in a bit set. The tests compare both results, including for records
 * that must be skipped.
 */
#include "bootloader/scan_report.h"

#include <gtest/gtest.h>

using namespace pelarin::bootloader;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Compared character for character with the start of the report, so spacing counts. Its size also
// tells nodeLines where the node lines begin.
const std::vector<std::string> kHeader {
    "Scan Complete... Results Listed Below.",
    "  ",
    "BOOT    DRYER     SLAVE              NODE                       STATUS /",
    "VER#    VER #    ADDRESS            TYPE                      WARNINGS",
    std::string(107, '-'),
};

// The node lines of a report, without the header and the blank lines.
std::vector<std::string> nodeLines(const ScanReport& report)
{
    std::vector<std::string> lines;
    // Steps by two because node lines and blank lines alternate. Every node line must have its
    // blank line, since lines[i + 1] is read without a bounds check.
    for (std::size_t i = kHeader.size(); i < report.lines.size(); i += 2) {
        lines.push_back(report.lines[i]);
        EXPECT_EQ(report.lines[i + 1], "  ");
    }
    return lines;
}

}  // namespace

TEST(ScanReport, ListsEachRecordWithVersionsAddressTypeAndStatus)
{
    // A version byte is shown as hundredths: 105 becomes 1.05 and 7 becomes 0.07. Three listed
    // records share address 3: the one with status 2 keeps its invalid text, and both with status
    // 1 are expected as conflicting. Status 4 gives the conflicting text by itself, as at address
    // 8.
    const Bytes records {
        2,   105, 1,  8,  1,  // Display I/O: no address column
        2,   105, 2,  10, 1,  // Fan/Heater #1 shows address - 1
        0,   0,   0,  0,  0,  // empty record: skipped
        102, 7,   3,  10, 2,  // invalid address
        2,   105, 3,  10, 0,  // status 0: empty, skipped
        2,   105, 3,  10, 1,
        2,   105, 3,  10, 1,  // same address as the one before: conflicting
        2,   105, 8,  11, 4,
        2,   105, 14, 9,  1,
        255, 99,  15, 0,  1,
        2,   105, 12, 42, 8,  // unknown type and flags: no texts
    };
    const ScanReport report = buildScanReport(records);
    // Must stop the test on failure, because the next line takes five entries from the start.
    ASSERT_GE(report.lines.size(), kHeader.size());
    EXPECT_EQ(std::vector<std::string>(report.lines.begin(), report.lines.begin() + 5), kHeader);
    // Each line: versions and address column, type text, status text.
    EXPECT_EQ(nodeLines(report), (std::vector<std::string> {
                                     "0.02 .... 1.05 ........ NA" " .......... DISPLAY IO ....." "..... NOTHING TO REPORT",
                                     "0.02 .... 1.05 ........ 01" " .......... FAN/HEATER ...." "..... NOTHING TO REPORT",
                                     "1.02 .... 0.07 ........ 02" " .......... FAN/HEATER ...." "..... ** INVALID ADDRESS",
                                     "0.02 .... 1.05 ........ 02" " .......... FAN/HEATER ...." "..... ** CONFLICTING ADDRESS",
                                     "0.02 .... 1.05 ........ 02" " .......... FAN/HEATER ...." "..... ** CONFLICTING ADDRESS",
                                     "0.02 .... 1.05 ........ 07" " .......... F/H INT ..........." "..... ** CONFLICTING ADDRESS",
                                     "0.02 .... 1.05 ........ NA" " .......... MAIN IO .........." "..... NOTHING TO REPORT",
                                     "2.55 .... 0.99 ........ NA" " .......... MOISTURE CON " "..... NOTHING TO REPORT",
                                     "0.02 .... 1.05 ........ NA",
                                 }));
    std::bitset<16> present;
    // The bits use the raw address, not the one shown: the Fan/Heater printed as 01 sets bit 2.
    // Conflicting and unknown nodes count as present too.
    for (int a : {1, 2, 3, 8, 12, 14, 15}) present.set(a);
    EXPECT_EQ(report.present, present);
}

TEST(ScanReport, OnlyTheFirstFifteenRecordsCount)
{
    Bytes records;
    // Addresses run from 1 to 15 and then repeat 1 to 5, so the last five records would add lines
    // if they were read. The cast is needed because a braced list does not allow narrowing from
    // int.
    for (std::uint8_t i = 1; i <= 20; ++i) records.insert(records.end(), {1, 1, static_cast<std::uint8_t>((i - 1) % 15 + 1), 9, 1});
    const ScanReport report = buildScanReport(records);
    EXPECT_EQ(nodeLines(report).size(), 15u);
    EXPECT_TRUE(report.present.test(15));
}

TEST(ScanReport, RecordsWithAnAddressNoNodeHasAreIgnored)
{
    // Valid addresses are 1 to 15. Records with 0, 16 or 255 give neither a line nor a bit; 16 and
    // 255 would also lie outside the 16-bit set.
    const Bytes records {
        2, 105, 0,   10, 2,  // a Fan/Heater reporting address 0: would show "-1"
        2, 105, 16,  10, 1,
        2, 105, 255, 8,  1,
        2, 105, 1,   8,  1,
    };
    const ScanReport report = buildScanReport(records);
    EXPECT_EQ(nodeLines(report), (std::vector<std::string> {
                                     "0.02 .... 1.05 ........ NA .......... DISPLAY IO .......... NOTHING TO REPORT"}));
    std::bitset<16> present;
    present.set(1);
    EXPECT_EQ(report.present, present);
}
