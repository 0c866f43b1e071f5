/*
 * Checks the window of 360 points that the graph draws from one or two log files, along with its
 * time labels and scroll limits. Tests write files whose records carry sequence numbers, refresh
 * the graph and read those numbers back from trace 0, so a shifted or missing record is visible.
 * Scrolling changes the position, and the next refresh reads the window for it. A sequence number
 * also sets the time stamp in minutes after midnight: 1099 is 18:19.
 */
#include "log_test_files.h"
#include "logging/graph_data.h"
#include "logging/graph_log.h"

#include <gtest/gtest.h>

namespace pelarin::logging {
namespace {

namespace fs = std::filesystem;

// A record stands for 10 seconds, so 360 make an hour and 8640 a day.
constexpr std::uint64_t kHourRecords = 360;
constexpr std::uint64_t kDayRecords = 24 * kHourRecords;
// The names sort against the order in which the files are made, so age has to come from the
// creation time.
const char* kOlder = "GRAPH_DATA_LOG_24HR30_01_01_00_00_00.DAT";
const char* kNewer = "GRAPH_DATA_LOG_24HR20_01_01_00_00_00.DAT";

class GraphDataTest : public ::testing::Test {
protected:
    // A file of `records` records of which the last `written` carry sequence
    // numbers ending at `lastSequence`; the rest is left sparse.
    void makeLog(const char* name, std::uint64_t records, std::uint64_t written, std::uint16_t lastSequence)
    {
        // The range is first to lastSequence + 1, end excluded: 100 records ending at 1099 start
        // at 1000. With written and lastSequence both 0, first and end are both 1 and nothing is
        // written.
        const auto first = static_cast<std::uint16_t>(lastSequence + 1 - written);
        test::writeSequence(disk.graphDir() / name, records, first, static_cast<std::uint16_t>(lastSequence + 1),
                            records - written);
        // Moves on the creation time so that the next file counts as newer.
        test::nextCreationTime();
    }
    // The incoming-moisture trace carries the sequence numbers.
    const TracePoints& values() const { return graph.trace(0).values; }
    std::vector<std::string> labelsWhileScrollingBack(int scale, int steps)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < steps; ++i) {
            // The label is read after a refresh and before the scroll, so labels[n] belongs to n
            // steps back.
            graph.refresh(disk.paths, scale);
            labels.push_back(graph.scrollLabel());
            graph.scrollBack();
        }
        return labels;
    }

    test::LogDisk disk;
    GraphData graph;
};

TEST_F(GraphDataTest, WithoutLogTracesAreFlatAtTheBottom)
{
    EXPECT_TRUE(graph.refresh(disk.paths, 0));
    for (std::size_t t = 0; t < kGraphTraces.size(); ++t) {
        EXPECT_EQ(graph.trace(t).scale.grid, (std::array<int, 5> {0, 1, 2, 3, 4}));
        EXPECT_EQ(graph.trace(t).labels[0], t == 0 || t == 2 ? "0.0%" : t == 5 ? "0%" : "0F");
        EXPECT_EQ(graph.trace(t).points[0].x, 5);
        EXPECT_EQ(graph.trace(t).points[359].x, 364);
        EXPECT_EQ(graph.trace(t).points[359].y, 184);
    }
    EXPECT_EQ(graph.firstTime(), "12:00AM");
    EXPECT_EQ(graph.scrollLabel(), "[END]");
}

TEST_F(GraphDataTest, LessThanAnHourSitsAtTheRightEnd)
{
    // 100 records leave 260 empty places on the left, so sequence 1000 lands at index 260. The
    // empty first place explains the 12:00AM label.
    makeLog(kOlder, 100, 100, 1099);
    ASSERT_TRUE(graph.refresh(disk.paths, 0));
    EXPECT_EQ(values()[259], 0);
    EXPECT_EQ(values()[260], 1000);
    EXPECT_EQ(values()[359], 1099);
    EXPECT_EQ(graph.firstTime(), "12:00AM");
    EXPECT_EQ(graph.lastTime(), "6:19PM");  // sequence 1099 is stamped 18:19
    EXPECT_EQ(graph.scrollLabel(), "[END]");
    EXPECT_EQ(graph.hoursAvailable(), 0);
    graph.scrollBack();
    EXPECT_EQ(graph.scrollHours(), 0);
}

TEST_F(GraphDataTest, OneFullFileScrollsBack23HoursWithoutReachingTheEnd)
{
    // 24 hours less the one-hour window leave 23 hours to scroll; further steps have no effect.
    makeLog(kOlder, kDayRecords, 0, 0);
    const auto labels = labelsWhileScrollingBack(0, 25);
    EXPECT_EQ(labels.front(), "[-0 HR]");
    EXPECT_EQ(labels[23], "[-23 HR]");
    EXPECT_EQ(labels.back(), "[-23 HR]");
    EXPECT_EQ(graph.scrollLimit(), 23);
    EXPECT_EQ(graph.scrollBarPosition(), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "[END]"), 0);
}

TEST_F(GraphDataTest, MoreThanADayReachesTheEndAtTwentyFourHoursAndGoesBeyond)
{
    makeLog(kOlder, kDayRecords, 0, 0);
    // The two files hold 26 hours, which allows 25 steps with a one-hour window. [END] marks step
    // 24, and one more step is still possible.
    makeLog(kNewer, 2 * kHourRecords, 0, 0);
    const auto labels = labelsWhileScrollingBack(0, 27);
    EXPECT_EQ(graph.hoursAvailable(), 24);
    EXPECT_EQ(graph.scrollLimit(), 25);
    EXPECT_EQ(labels[24], "[END]");
    EXPECT_EQ(labels[25], "[-25 HR]");
    EXPECT_EQ(labels[26], "[-25 HR]");
}

TEST_F(GraphDataTest, AWindowSpanningBothFilesHasNoGap)
{
    // The older file ends with 200 records, the newer holds the next 160.
    makeLog(kOlder, kDayRecords, 200, 1199);
    makeLog(kNewer, 160, 160, 1359);
    ASSERT_TRUE(graph.refresh(disk.paths, 0));
    for (int i = 0; i < 360; ++i) ASSERT_EQ(values()[static_cast<std::size_t>(i)], 1000 + i) << i;
    EXPECT_EQ(graph.middleTime(), "7:40PM 3/15");  // record 180 is sequence 1180, stamped 19:40
}

TEST_F(GraphDataTest, ScaleChangesKeepTheScrollHoursAndClampTheWindow)
{
    // With record i carrying i, dividing by 360 gives the hour at which the window starts.
    makeLog(kOlder, kDayRecords, kDayRecords, std::uint16_t {kDayRecords - 1});  // record i carries i
    auto hourAtStart = [&] { return values()[0] / 360; };

    graph.refresh(disk.paths, 3);
    for (int i = 0; i < 20; ++i) graph.scrollBack();
    EXPECT_EQ(graph.scrollHours(), 16);  // 8-hour limit
    graph.refresh(disk.paths, 0);        // to the 1-hour scale
    EXPECT_EQ(graph.scrollHours(), 16);
    // The window ends 16 * 360 records before 8640, at 2880, and starts at 2520, which is hour 7.
    EXPECT_EQ(hourAtStart(), 7);         // the hour that ends 16 hours back

    for (int i = 0; i < 20; ++i) graph.scrollBack();
    graph.refresh(disk.paths, 0);
    EXPECT_EQ(graph.scrollHours(), 23);
    EXPECT_EQ(hourAtStart(), 0);
    // 23 hours back leaves less than 8 hours of data, so the window is held at records 0 to 2879
    // while the scroll position stays. A point covers 8 records and the average is truncated: 3.5
    // gives 3.
    graph.refresh(disk.paths, 3);        // back to 8 hours: the oldest full window
    EXPECT_EQ(graph.scrollHours(), 23);
    EXPECT_EQ(values()[0], 3);           // records 0..7 averaged
    EXPECT_EQ(values()[359], 2875);      // records 2872..2879
}

TEST_F(GraphDataTest, AnUnreadableLogDrawsNoOldTracesUnderNewTimes)
{
    makeLog(kOlder, 360, 360, 1359);
    ASSERT_TRUE(graph.refresh(disk.paths, 0));
    ASSERT_EQ(graph.lastTime(), "10:39PM");
    makeLog(kNewer, 10, 10, 9);
    // The first window must be gone after the failed refresh, or its values would stand beside the
    // new times.
    makeLog("GRAPH_DATA_LOG_24HR10_01_01_00_00_00.DAT", 10, 10, 9);  // three files: nothing is read
    EXPECT_FALSE(graph.refresh(disk.paths, 0));
    // Traces, scale and times all come from the (empty) window read now.
    EXPECT_EQ(values()[0], 0);
    EXPECT_EQ(values()[359], 0);
    EXPECT_EQ(graph.trace(0).scale.grid[4], 4);
    EXPECT_EQ(graph.lastTime(), "12:00AM");
}

TEST_F(GraphDataTest, ATornRecordDoesNotShiftTheWindow)
{
    makeLog(kOlder, 360, 360, 1359);
    // Adds half an 18-byte record. Counting back from the raw end of the file would put the window
    // 9 bytes off.
    fs::resize_file(disk.graphDir() / kOlder, 360 * 18 + 9);
    ASSERT_TRUE(graph.refresh(disk.paths, 0));
    EXPECT_EQ(values()[0], 1000);
    EXPECT_EQ(values()[359], 1359);

    // The append has to replace the torn half. The window then moves by exactly one record, from
    // 1000..1359 to 1001..1360.
    ASSERT_TRUE(GraphLogAppend(disk.paths, test::at(2007, 3, 15, 0, 0, 0), test::sequenceRecord(1360)));
    ASSERT_TRUE(graph.refresh(disk.paths, 0));
    EXPECT_EQ(values()[0], 1001);
    EXPECT_EQ(values()[359], 1360);
}

}  // namespace
}  // namespace pelarin::logging
