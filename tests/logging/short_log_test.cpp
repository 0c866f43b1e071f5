#include "log_test_files.h"
#include "logging/short_log.h"
#include "platform/file_times.h"

#include <gtest/gtest.h>
#include <numeric>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;
using test::at;

constexpr std::uint64_t kFull = kShortLogFileFull;
const char* kOlder = "DATA_LOG_24HR30_01_01_00_00_00.DAT";
const char* kNewer = "DATA_LOG_24HR20_01_01_00_00_00.DAT";  // name sorts first, created later
const std::string kNewName = "DATA_LOG_24HR07_03_15_14_05_09.DAT";

class ShortLogTest : public ::testing::Test {
protected:
    // One file of records 0..o-1, then (when n > 0) a newer one of o..o+n-1.
    void makeRun(std::uint16_t older, std::uint16_t newer)
    {
        test::writeSequence(disk.shortDir() / kOlder, older, 0, older, 0);
        if (newer == 0) return;
        test::nextCreationTime();
        test::writeSequence(disk.shortDir() / kNewer, newer, older, static_cast<std::uint16_t>(older + newer), 0);
    }
    // The sequence numbers read, or the result when it is an error.
    std::vector<int> read(std::size_t count, std::uint32_t skip)
    {
        std::vector<TrendRecord> dest(count);
        const auto n = ShortLogRead(disk.paths, dest, skip);
        if (n > count) return {static_cast<int>(n)};
        std::vector<int> seq;
        for (std::size_t i = 0; i < n; ++i) seq.push_back(dest[i].word(4));
        return seq;
    }
    std::uint64_t size(const std::string& name) const { return test::sizeOf(disk.shortDir() / name); }

    test::LogDisk disk;
    const platform::LocalTime now = at(2007, 3, 15, 14, 5, 9);
};

std::vector<int> range(int from, int to)
{
    std::vector<int> v(static_cast<std::size_t>(to - from));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST_F(ShortLogTest, ReadsTheNewestRecordsOldestFirst)
{
    struct Case {
        const char* what;
        std::uint16_t older, newer;
        std::uint32_t skip;
        std::vector<int> expected;
    } cases[] = {
        {"one file", 20, 0, 0, range(12, 20)},
        {"one file, skipping", 20, 0, 5, range(7, 15)},
        {"one file shorter than the count", 5, 0, 3, range(0, 5)},
        {"one file, block moved to its start", 20, 0, 15, range(0, 8)},
        {"two files, window in the newer", 144, 20, 0, range(156, 164)},
        {"two files, window in the newer, skipping", 144, 20, 12, range(144, 152)},
        {"two files, window spanning both", 144, 20, 16, range(140, 148)},
        {"two files, window in the older", 144, 20, 30, range(126, 134)},
        {"two files, window at the oldest", 144, 20, 156, range(0, 8)},
        {"two short files", 3, 4, 0, range(0, 7)},
        {"two files, spanning past the oldest", 2, 4, 2, range(0, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(disk.shortDir());
        makeRun(c.older, c.newer);
        EXPECT_EQ(read(8, c.skip), c.expected);
    }
}

TEST_F(ShortLogTest, NoFileReadsNothingAndThreeFilesAreDeleted)
{
    EXPECT_EQ(read(8, 0), std::vector<int> {});
    makeRun(4, 4);
    test::nextCreationTime();
    test::writeSequence(disk.shortDir() / kNewName, 4, 8, 12, 0);
    EXPECT_FALSE(ShortLogAppend(disk.paths, now, test::sequenceRecord(99)));  // three files stop the writing

    EXPECT_EQ(read(8, 0), std::vector<int> {});
    EXPECT_TRUE(fs::is_empty(disk.shortDir()));
    EXPECT_TRUE(ShortLogAppend(disk.paths, now, test::sequenceRecord(99)));
    EXPECT_EQ(read(8, 0), std::vector<int> {99});
}

TEST_F(ShortLogTest, AppendChoosesTheFileBySizeAndCreationTime)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::uint64_t>> before;  // oldest first
        std::vector<std::pair<std::string, std::uint64_t>> after;
    } cases[] = {
        {"no file", {}, {{kNewName, 18}}},
        {"one file with room", {{kOlder, 36}}, {{kOlder, 54}}},
        {"one full file", {{kOlder, kFull}}, {{kOlder, kFull}, {kNewName, 18}}},
        {"the older has room", {{kOlder, 36}, {kNewer, 36}}, {{kOlder, 54}, {kNewer, 36}}},
        {"the newer has room", {{kOlder, kFull}, {kNewer, 36}}, {{kOlder, kFull}, {kNewer, 54}}},
        {"both full", {{kOlder, kFull}, {kNewer, kFull}}, {{kNewer, kFull}, {kNewName, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(disk.shortDir());
        for (const auto& [name, bytes] : c.before) {
            test::makeSparse(disk.shortDir() / name, bytes);
            test::nextCreationTime();
        }
        EXPECT_TRUE(ShortLogAppend(disk.paths, now, test::sequenceRecord(1)));
        std::vector<std::pair<std::string, std::uint64_t>> after;
        for (const auto& e : platform::listInCreationOrder(disk.shortDir()))
            after.emplace_back(e.path.filename(), e.size);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(ShortLogTest, RecordCountAddsTheFirstTwoFilesUpTo144)
{
    struct Case {
        std::uint16_t older, newer;
        std::uint32_t count;
    } cases[] = {{0, 0, 0}, {7, 0, 7}, {100, 30, 130}, {144, 1, 144}, {144, 144, 144}};
    for (const auto& c : cases) {
        fs::remove_all(disk.shortDir());
        if (c.older) makeRun(c.older, c.newer);
        EXPECT_EQ(ShortLogRecordCount(disk.paths), c.count) << c.older << "+" << c.newer;
    }
}

TEST_F(ShortLogTest, ATornRecordIsNotCountedAndTheNextAppendStaysAligned)
{
    makeRun(10, 0);
    fs::resize_file(disk.shortDir() / kOlder, 10 * 18 + 11);
    EXPECT_EQ(ShortLogRecordCount(disk.paths), 10u);
    EXPECT_EQ(read(3, 0), range(7, 10));

    ASSERT_TRUE(ShortLogAppend(disk.paths, now, test::sequenceRecord(10)));
    EXPECT_EQ(size(kOlder), 11u * 18);
    EXPECT_EQ(read(3, 0), range(8, 11));
}

TEST_F(ShortLogTest, ClearDeletesTheFiles)
{
    makeRun(144, 10);
    EXPECT_TRUE(ShortLogClear(disk.paths));
    EXPECT_EQ(ShortLogRecordCount(disk.paths), 0u);
    EXPECT_TRUE(fs::is_empty(disk.shortDir()));
}

}  // namespace
}  // namespace pelarin::logging
