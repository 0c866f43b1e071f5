/*
 * Exercises the day log's file routines on the folders of a LogDisk: appending 16-byte records,
 * turning the file size into a percentage, copying to the USB folder and deleting. A fixed time
 * makes the name of the copy predictable. State passes between calls through the files themselves,
 * apart from the percentage an append writes back and the copy result. The delete after a copy
 * needs that result, since its outcome depends on whether log and drive still match the copy.
 */
#include "log_test_files.h"
#include "logging/day_log.h"

#include <functional>
#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;
using test::at;

// One mark fills the whole record, so any byte read back from the file tells which record it came
// from.
DayLogRecord dayRecord(std::uint8_t mark)
{
    DayLogRecord r;
    r.bytes.fill(mark);
    return r;
}

class DayLogTest : public ::testing::Test {
protected:
    test::LogDisk disk;
    const platform::LocalTime now = at(2007, 3, 15, 14, 5, 9);
    const std::string copyName = "LongTermDataLog07_03_15_14_05_09.DAT";
};

TEST(DayLogUsedPercent, TruncatesTowardZero)
{
    // The percentage is size * 100 / 5242880 with the fraction dropped. 71 percent falls at
    // 3722444.8 bytes, so 3722444 still gives 70 and 3722445 gives 71. Sizes past the limit are
    // held at 100.
    struct Case {
        std::uint64_t size;
        int percent;
    } cases[] = {{0, 0}, {52428, 0}, {52429, 1}, {3722444, 70}, {3722445, 71}, {5242879, 99}, {5242880, 100},
                 {9000000, 100}};
    for (const auto& c : cases) EXPECT_EQ(dayLogUsedPercent(c.size), c.percent) << c.size;
}

TEST_F(DayLogTest, ResultsOfAnAppend)
{
    // An append adds 16 bytes, as in 32 to 48. At 5242880 bytes the record is refused and the file
    // keeps its size.
    struct Case {
        const char* what;
        std::uint64_t sizeBefore;
        bool wasUnloading;
        DayLogResult result;
        int percent;
        std::uint64_t sizeAfter;
    } cases[] = {
        {"no file, not unloading", 0, false, DayLogResult::NotUnloading, 0, 0},
        {"unloading", 32, true, DayLogResult::Appended, 0, 48},
        {"at 71 percent", 3722448, true, DayLogResult::Appended, 71, 3722464},
        {"full", 5242880, true, DayLogResult::Full, 100, 5242880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(disk.disk / "DataLog");
        if (c.sizeBefore) test::makeSparse(disk.dayLog(), c.sizeBefore);
        // No case expects -1, so a call that did not write the percentage would show up.
        int percent = -1;
        EXPECT_EQ(DayLogAppend(disk.paths, dayRecord(9), c.wasUnloading, percent), c.result);
        EXPECT_EQ(percent, c.percent);
        EXPECT_EQ(test::sizeOf(disk.dayLog()), c.sizeAfter);
    }
}

TEST_F(DayLogTest, AFileThatCannotBeOpenedKeepsThePercentWhileLoggingAndShowsFullOtherwise)
{
    fs::create_directories(disk.dayLog());  // a folder where the file should be
    // On OpenFailed the append has to leave the caller's figure alone. The refresh is given no
    // earlier figure to keep and reports 100.
    int percent = 42;
    EXPECT_EQ(DayLogAppend(disk.paths, dayRecord(1), true, percent), DayLogResult::OpenFailed);
    EXPECT_EQ(percent, 42);
    EXPECT_EQ(DayLogRefreshUsedPercent(disk.paths), 100);
}

TEST_F(DayLogTest, RefreshCreatesAnEmptyFile)
{
    EXPECT_EQ(DayLogRefreshUsedPercent(disk.paths), 0);
    EXPECT_EQ(test::sizeOf(disk.dayLog()), 0u);
    test::makeSparse(disk.dayLog(), 3722445);
    EXPECT_EQ(DayLogRefreshUsedPercent(disk.paths), 71);
}

TEST_F(DayLogTest, AppendAfterATornRecordStaysAligned)
{
    int percent = 0;
    for (std::uint8_t mark = 1; mark <= 3; ++mark) DayLogAppend(disk.paths, dayRecord(mark), true, percent);
    // Leaves 53 bytes: three whole records and 5 stray bytes. The next record has to start at
    // offset 48, or it and its successors would be shifted by 5.
    fs::resize_file(disk.dayLog(), 3 * 16 + 5);

    EXPECT_EQ(DayLogAppend(disk.paths, dayRecord(4), true, percent), DayLogResult::Appended);
    const auto bytes = test::readAll(disk.dayLog());
    ASSERT_EQ(bytes.size(), 4u * 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i / 16 + 1) << i;
}

TEST_F(DayLogTest, CopyToUsbUsesANewNameWithDateAndTime)
{
    int percent = 0;
    DayLogAppend(disk.paths, dayRecord(5), true, percent);
    DayLogAppend(disk.paths, dayRecord(6), true, percent);
    fs::resize_file(disk.dayLog(), 2 * 16 + 3);  // the torn tail is not copied

    EXPECT_EQ(DayLogCopyToUsb(disk.paths, now).result, UsbCopyResult::NoDrive);
    // The drive counts as present once its folder exists, which is why the call before this
    // reports NoDrive.
    fs::create_directories(disk.usb);
    const auto copy = DayLogCopyToUsb(disk.paths, now);
    EXPECT_EQ(copy.result, UsbCopyResult::Copied);
    EXPECT_EQ(copy.shortName, copyName);
    auto expected = test::readAll(disk.dayLog());
    expected.resize(32);
    EXPECT_EQ(test::readAll(disk.usb / copyName), expected);
}

TEST_F(DayLogTest, CopyFailsWhenTheTargetExistsAndLeavesItAlone)
{
    int percent = 0;
    DayLogAppend(disk.paths, dayRecord(5), true, percent);
    fs::create_directories(disk.usb);
    // Differs from copyName in case alone. A case-sensitive host would let both names exist, so
    // the clash has to be found by ignoring case.
    test::makeSparse(disk.usb / "longtermdatalog07_03_15_14_05_09.dat", 3);  // same name to the drive

    EXPECT_EQ(DayLogCopyToUsb(disk.paths, now).result, UsbCopyResult::Failed);
    EXPECT_EQ(test::namesIn(disk.usb), std::vector<std::string> {"longtermdatalog07_03_15_14_05_09.dat"});
    EXPECT_EQ(test::sizeOf(disk.usb / "longtermdatalog07_03_15_14_05_09.dat"), 3u);
}

TEST_F(DayLogTest, CopyWithoutALogFailsAndLeavesNothing)
{
    // With the drive present, the failure can come from the missing log alone.
    fs::create_directories(disk.usb);
    EXPECT_EQ(DayLogCopyToUsb(disk.paths, now).result, UsbCopyResult::Failed);
    EXPECT_TRUE(fs::is_empty(disk.usb));
}

TEST_F(DayLogTest, DeleteRemovesTheFile)
{
    EXPECT_TRUE(DayLogDelete(disk.paths)) << "no file: nothing left to delete";
    // The refresh creates an empty log, which gives the second delete a file to remove.
    DayLogRefreshUsedPercent(disk.paths);
    EXPECT_TRUE(DayLogDelete(disk.paths));
    EXPECT_FALSE(fs::exists(disk.dayLog()));
}

TEST_F(DayLogTest, DeleteAfterCopyOnlyWhileTheLogIsWhatTheDriveHolds)
{
    struct Case {
        const char* what;
        // Runs between the copy and the delete, on the files as they are at that moment.
        std::function<void()> meanwhile;
        DeleteAfterCopy outcome;
    } cases[] = {
        {"unchanged", [] {}, DeleteAfterCopy::Deleted},
        {"a record came", [&] { int p = 0; DayLogAppend(disk.paths, dayRecord(9), true, p); }, DeleteAfterCopy::LogChanged},
        {"the drive was pulled", [&] { fs::remove_all(disk.usb); }, DeleteAfterCopy::CopyUnreadable},
        {"the copy was altered", [&] { fs::resize_file(fs::directory_iterator(disk.usb)->path(), 16); },
         DeleteAfterCopy::CopyUnreadable},
    };
    for (const auto& c : cases) {
        fs::remove_all(disk.usb);
        // Cases that keep the log would otherwise pass their records on, and sourceSize would no
        // longer be 32.
        fs::remove(disk.dayLog());
        int percent = 0;
        DayLogAppend(disk.paths, dayRecord(5), true, percent);
        DayLogAppend(disk.paths, dayRecord(6), true, percent);
        fs::create_directories(disk.usb);
        const auto copy = DayLogCopyToUsb(disk.paths, now);
        ASSERT_EQ(copy.result, UsbCopyResult::Copied) << c.what;
        EXPECT_EQ(copy.sourceSize, 32u);
        c.meanwhile();
        EXPECT_EQ(DayLogDeleteAfterCopy(disk.paths, copy), c.outcome) << c.what;
        EXPECT_EQ(fs::exists(disk.dayLog()), c.outcome != DeleteAfterCopy::Deleted) << c.what;
    }
}

}  // namespace
}  // namespace pelarin::logging
