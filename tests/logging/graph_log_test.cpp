/*
 * Checks how 18-byte trend records are spread over the graph log files. An append goes to the
 * newest file, or to a new one named after the given time when that file is full, and the oldest
 * file is dropped so that two remain. Age is judged by creation time, not by name, so the tests
 * space their files with nextCreationTime. The scan returns what the graph reads: matching files,
 * oldest first, with sizes cut to whole records.
 */
#include "log_test_files.h"
#include "logging/graph_log.h"
#include "platform/file_times.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;
using test::at;

constexpr std::uint64_t kFull = kGraphFileFull;
// The name that the fixture's `now` produces, so finding it in the folder means a new file was
// made.
const std::string kNewName = "GRAPH_DATA_LOG_24HR07_03_15_14_05_09.DAT";

class GraphLogTest : public ::testing::Test {
protected:
    // Files made in the order given; names chosen against that order, so
    // only creation times can tell which is newer.
    void makeInOrder(std::initializer_list<std::pair<const char*, std::uint64_t>> files)
    {
        for (const auto& [name, size] : files) {
            test::makeSparse(disk.graphDir() / name, size);
            // Without a step between files, two could share a creation time and their order would
            // be undefined.
            test::nextCreationTime();
        }
    }
    std::uint64_t size(const std::string& name) const { return test::sizeOf(disk.graphDir() / name); }

    test::LogDisk disk;
    const platform::LocalTime now = at(2007, 3, 15, 14, 5, 9);
    const TrendRecord record = test::sequenceRecord(77);
};

TEST_F(GraphLogTest, FirstRecordCreatesTheFolderAndAFileNamedByDateAndTime)
{
    ASSERT_TRUE(GraphLogAppend(disk.paths, now, record));
    EXPECT_EQ(test::namesIn(disk.graphDir()), std::vector<std::string> {kNewName});
    EXPECT_EQ(test::readAll(disk.graphDir() / kNewName),
              std::vector<std::uint8_t>(record.bytes.begin(), record.bytes.end()));
}

TEST_F(GraphLogTest, RotationFollowsSizesAndCreationTimes)
{
    const char* a = "GRAPH_DATA_LOG_24HR30_01_01_00_00_00.DAT";
    const char* b = "GRAPH_DATA_LOG_24HR20_01_01_00_00_00.DAT";
    const char* c = "GRAPH_DATA_LOG_24HR10_01_01_00_00_00.DAT";
    struct Case {
        const char* what;
        // The sizes decide the outcome. With two full files the older one goes and a new one
        // starts at 18 bytes. With three, the oldest is removed although it holds just 18 bytes,
        // and b grows from 36 to 54.
        std::vector<std::pair<const char*, std::uint64_t>> before;  // oldest first
        std::vector<std::pair<std::string, std::uint64_t>> after;
    } cases[] = {
        {"one file not full", {{a, 180}}, {{a, 198}}},
        {"one full file", {{a, kFull}}, {{a, kFull}, {kNewName, 18}}},
        {"two full files", {{a, kFull}, {b, kFull}}, {{b, kFull}, {kNewName, 18}}},
        {"one full, one not", {{a, kFull}, {b, 36}}, {{a, kFull}, {b, 54}}},
        {"three files", {{c, 18}, {a, kFull}, {b, 36}}, {{a, kFull}, {b, 54}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Files left from the previous case would count towards the rotation.
        fs::remove_all(disk.graphDir());
        for (const auto& [name, bytes] : tc.before) {
            test::makeSparse(disk.graphDir() / name, bytes);
            test::nextCreationTime();
        }
        ASSERT_TRUE(GraphLogAppend(disk.paths, now, record));
        std::vector<std::pair<std::string, std::uint64_t>> after;
        // Listing in creation order makes the comparison check the order of the files as well as
        // their sizes.
        for (const auto& e : platform::listInCreationOrder(disk.graphDir()))
            after.emplace_back(e.path.filename(), e.size);
        EXPECT_EQ(after, tc.after);
    }
}

TEST_F(GraphLogTest, SettingTheClockBackDoesNotChangeTheCurrentFile)
{
    ASSERT_TRUE(GraphLogAppend(disk.paths, at(2030, 6, 1, 12, 0, 0), record));
    const auto first = disk.graphDir() / "GRAPH_DATA_LOG_24HR30_06_01_12_00_00.DAT";
    // Full, so the next append has to start a new file.
    fs::resize_file(first, kFull);
    test::nextCreationTime();

    // The clock goes back: the new file's name sorts before the full one.
    ASSERT_TRUE(GraphLogAppend(disk.paths, now, record));
    // Ten seconds later the record still joins the file made before it: two records, 36 bytes.
    // Choosing the current file by name would have picked the full 2030 one.
    ASSERT_TRUE(GraphLogAppend(disk.paths, at(2007, 3, 15, 14, 5, 19), record));
    EXPECT_EQ(size(kNewName), 36u);
    EXPECT_EQ(test::sizeOf(first), kFull);
}

TEST_F(GraphLogTest, ScanListsUpToThreeMatchingFilesOldestFirst)
{
    // The list stops at three matches, so the last file is left out. The name without a date takes
    // up no place, and the lower-case name matches because case is ignored.
    makeInOrder({{"GRAPH_DATA_LOG_24HR09_01_01_00_00_00.DAT", 36},
                 {"GRAPH_DATA_LOG_24HR08_01_01_00_00_00.DAT", 18 * 5 + 7},  // a torn record at the end
                 {"GRAPH_DATA_LOG_24HR.DAT", 18},                           // not the pattern
                 {"graph_data_log_24hr07_01_01_00_00_00.dat", 18},
                 {"GRAPH_DATA_LOG_24HR06_01_01_00_00_00.DAT", 18}});
    fs::create_directory(disk.graphDir() / "GRAPH_DATA_LOG_24HR05_01_01_00_00_00.DAT");

    const auto dir = GraphLogScan(disk.paths);
    ASSERT_EQ(dir.size(), 3u);
    EXPECT_EQ(dir[0].path.filename(), "GRAPH_DATA_LOG_24HR09_01_01_00_00_00.DAT");
    // 97 bytes hold five whole records; the 7 left over are not counted.
    EXPECT_EQ(dir[1].size, 90u);  // whole records only
    EXPECT_EQ(dir[2].path.filename(), "graph_data_log_24hr07_01_01_00_00_00.dat");
}

TEST_F(GraphLogTest, AppendAfterATornRecordStaysAligned)
{
    test::writeSequence(disk.graphDir() / kNewName, 5, 0, 5, 0);
    // The new record has to replace the 7 torn bytes and start at offset 90, giving 108 bytes in
    // all. The fifth record, at offset 72, must stay intact.
    fs::resize_file(disk.graphDir() / kNewName, 5 * 18 + 7);

    ASSERT_TRUE(GraphLogAppend(disk.paths, now, record));
    const auto bytes = test::readAll(disk.graphDir() / kNewName);
    ASSERT_EQ(bytes.size(), 6u * 18);
    EXPECT_TRUE(std::equal(record.bytes.begin(), record.bytes.end(), bytes.begin() + 5 * 18));
    const auto fifth = test::sequenceRecord(4);
    EXPECT_TRUE(std::equal(fifth.bytes.begin(), fifth.bytes.end(), bytes.begin() + 4 * 18));
}

TEST_F(GraphLogTest, AFolderThatCannotBeMadeLosesTheRecordQuietly)
{
    // Creating, opening and appending report failure by their results, and the scan comes back
    // empty. The 10-byte file must not be removed to make room for the folder.
    test::makeSparse(disk.graphDir(), 10);  // a file where the folder should be
    EXPECT_FALSE(GraphLogCreateFile(disk.paths, now));
    EXPECT_FALSE(GraphLogOpenCurrent(disk.paths, now).isOpen());
    EXPECT_FALSE(GraphLogAppend(disk.paths, now, record));
    EXPECT_TRUE(GraphLogScan(disk.paths).empty());
    EXPECT_EQ(test::sizeOf(disk.graphDir()), 10u);
}

TEST_F(GraphLogTest, NoDiskFolderGivesNoFiles)
{
    // Default paths name no disk folder, so the append has to fail and the scan find nothing.
    const platform::CePaths nowhere;
    EXPECT_FALSE(GraphLogAppend(nowhere, now, record));
    EXPECT_TRUE(GraphLogScan(nowhere).empty());
}

}  // namespace
}  // namespace pelarin::logging
