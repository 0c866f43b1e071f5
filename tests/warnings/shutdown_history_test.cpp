/*
 * Checks the shutdown history: an SQLite store in the disk folder with its sorted lists, its
 * record numbers, its export to the USB folder and its recovery from damage. The fixture gives a
 * test two temporary folders and a set clock, and history() builds a new ShutdownHistory at each
 * call, so what one call leaves for the next must be in the files. Some tests open the store with
 * SQLite directly, to make contents that recording would not produce; they close it again before
 * history() is next used. The damaged-store tests run once for each kind of damage.
 */
#include "warnings/shutdown_history.h"

#include "temp_dir.h"
#include "test_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

using namespace pelarin::warnings;
using pelarin::platform::CePaths;
using pelarin::test::at;
using pelarin::test::TempDir;
using pelarin::test::TestClock;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held; the stream closes on return, so the bytes can be read back at
// once.
void writeBytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "text|node|time" of each record, in list order.
std::vector<std::string> rows(const RecordList& list)
{
    std::vector<std::string> out;
    // The date is left out, so a test that cares about the day has to look at it separately.
    for (const auto& r : list.records) out.push_back(r.text + "|" + r.nodeName + "|" + r.time);
    return out;
}

class ShutdownHistoryTest : public ::testing::Test {
protected:
    // A new object at each call: two calls in a row act like a restart of the program in between.
    ShutdownHistory history() const { return ShutdownHistory(CePaths(disk.path(), usb.path()), clock.clock()); }
    fs::path storeFile() const { return disk / "ShutdownHistoryDB"; }
    fs::path exportFile() const { return usb / "DryerShutdownHistory.txt"; }

    TempDir disk;
    TempDir usb;
    // Stands for the present in records made without a time of their own (shown as "2:05 PM") and
    // in the names of files set aside.
    TestClock clock {at(2026, 3, 21, 14, 5)};
};

TEST_F(ShutdownHistoryTest, EnsureCreatesAnEmptyStore)
{
    const StoreResult result = history().ensureHistoryDatabase();
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(fs::exists(storeFile()));
    const RecordCount count = history().recordCount();
    EXPECT_TRUE(count.result.ok());
    EXPECT_EQ(count.count, 0u);
    EXPECT_TRUE(history().readRecords(SortOrder::ByTime).records.empty());
    // Asking again with the store already there must succeed as well.
    EXPECT_TRUE(history().ensureHistoryDatabase().ok());
}

TEST_F(ShutdownHistoryTest, RecordsSurviveReopening)
{
    ASSERT_TRUE(history().ensureHistoryDatabase().ok());
    ASSERT_TRUE(history().recordShutdown(14, 5).ok());
    // Recorded second but with an earlier time, so the list order below cannot come from the order
    // of recording.
    ASSERT_TRUE(history().recordShutdown(15, 2, at(2025, 12, 6, 0, 45, 30)).ok());

    // The USB path is left empty here: reading the store does not need the drive.
    const RecordList list = ShutdownHistory(CePaths(disk.path(), {}), clock.clock()).readRecords(SortOrder::ByTime);
    ASSERT_TRUE(list.result.ok());
    ASSERT_EQ(list.records.size(), 2u);
    const HistoryRecord& older = list.records[0];
    EXPECT_EQ(older.text, "0F02 - MAX DRYING TIME EXCEEDED");
    EXPECT_EQ(older.nodeName, "MOISTURE CONT");
    EXPECT_EQ(older.date, "Dec 06, 2025");
    // The hour after midnight shows as 12, not 0. The list text drops the seconds, while the
    // recorded time below still has its 30.
    EXPECT_EQ(older.time, "12:45 AM");
    using namespace std::chrono;
    EXPECT_EQ(older.recorded, local_days {2025y / December / 6} + 45min + 30s);
    const HistoryRecord& newer = list.records[1];
    EXPECT_EQ(newer.text, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    EXPECT_EQ(newer.nodeName, "MAIN I/O");
    EXPECT_EQ(newer.date, "Mar 21, 2026");
    EXPECT_EQ(newer.time, "2:05 PM");
    EXPECT_EQ(history().recordCount().count, 2u);
}

TEST_F(ShutdownHistoryTest, ListsBySortOrderOnItsKeysInTurn)
{
    // The hours are out of order, one warning comes twice, and two records share ten o'clock, so
    // the later sort keys are put to use as well as the first.
    const std::pair<std::pair<int, int>, int> recorded[] = {
        // (node, warning), hour of the day
        {{14, 5}, 10}, {{0, 0}, 9}, {{7, 1}, 12}, {{8, 0}, 11}, {{14, 5}, 8}, {{2, 0x0E}, 10},
    };
    for (const auto& [code, hour] : recorded)
        ASSERT_TRUE(history().recordShutdown(code.first, code.second, at(2026, 3, 21, hour, 0)).ok());

    const std::string a = "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED|MAIN I/O|10:00 AM";
    const std::string b = "PLACE HOLDER MESSAGE||9:00 AM";
    const std::string c = "0701 - FAN #6 MOTOR OVERLOAD|FAN/HEATER #6|12:00 PM";
    const std::string d = "0800 - BEGIN FH #1 INTERFACE WARNINGS|FAN/HEATER INT #1|11:00 AM";
    const std::string e = "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED|MAIN I/O|8:00 AM";
    const std::string f = "020E - PLENUM #1 TEMPERATURE SENSOR OPEN|FAN/HEATER #1|10:00 AM";
    // Equal first keys fall back on the others. By warning, e comes before a because 8:00 is
    // before 10:00, although a was recorded first. By time, f and a share 10:00 and f goes first,
    // with the smaller text and node name.
    const struct {
        SortOrder order;
        std::vector<std::string> rows;
    } cases[] = {
        {SortOrder::ByWarning, {f, c, d, e, a, b}},
        // "FAN/HEATER #6" before "FAN/HEATER INT #1"; the empty name first.
        {SortOrder::ByNodeName, {b, f, c, d, e, a}},
        {SortOrder::ByTime, {e, b, f, a, d, c}},
    };
    for (const auto& cs : cases) {
        const RecordList list = history().readRecords(cs.order);
        EXPECT_TRUE(list.result.ok());
        EXPECT_EQ(rows(list), cs.rows) << static_cast<int>(cs.order);
    }
}

TEST_F(ShutdownHistoryTest, KeepsTheCodeOfAWarningTheCatalogueLacks)
{
    // The text falls back to the code alone, as two hex digits each for node and warning: 9 and 1
    // give "0901". The node name is looked up separately, so it can be known where the warning is
    // not, and it is empty for node 0x20.
    ASSERT_TRUE(history().recordShutdown(9, 1).ok());
    ASSERT_TRUE(history().recordShutdown(0x20, 0x45).ok());
    EXPECT_THAT(rows(history().readRecords(SortOrder::ByWarning)),
                ::testing::ElementsAre("0901|FAN/HEATER INT #2|2:05 PM", "2045||2:05 PM"));
}

TEST_F(ShutdownHistoryTest, ListsAndExportsEveryRecordPastSixteenBits)
{
    // Written straight into the store: one transaction instead of 70000 openings.
    ASSERT_TRUE(history().ensureHistoryDatabase().ok());
    // More than 65535, the most a 16-bit count can hold: 70001 records would wrap round to 4465.
    constexpr int kRecords = 70000;
    {
        // The block ends with the connection closed, so history() does not meet an open
        // transaction or a lock.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
        std::string sql = "BEGIN;";
        // One record a minute: 70000 minutes are about 49 days, which keeps them all before the
        // record of 2030 that must come last.
        for (int i = 0; i < kRecords; ++i)
            sql += "INSERT INTO ShutdownHistoryDB VALUES ('0F02 - MAX DRYING TIME EXCEEDED', 'MOISTURE CONT', " +
                   std::to_string(1'700'000'000 + i * 60) + ");";
        sql += "COMMIT;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(history().recordShutdown(14, 5, at(2030, 1, 1, 0, 0)).ok());

    EXPECT_EQ(history().recordCount().count, kRecords + 1u);
    const RecordList list = history().readRecords(SortOrder::ByTime);
    // Has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(list.records.size(), kRecords + 1u);
    EXPECT_EQ(list.records.back().text, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    ASSERT_TRUE(history().exportToUsb().ok());
    const std::string exported = readBytes(exportFile());
    // Each record ends in one line feed, so counting them counts the exported records.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), kRecords + 1);
    EXPECT_TRUE(exported.ends_with("0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED;MAIN I/O;Jan 01, 2030;12:00 AM;\n"));
}

TEST_F(ShutdownHistoryTest, RecordsEqualOnEveryKeyKeepTheirOrder)
{
    // Without a time given, all three take the clock's, and so agree in text, node and time. They
    // must still be listed as three: equal records are not merged.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(history().recordShutdown(15, 2).ok());
    EXPECT_EQ(history().readRecords(SortOrder::ByWarning).records.size(), 3u);
}

TEST_F(ShutdownHistoryTest, ClearingEmptiesTheStoreInPlace)
{
    // No ensureHistoryDatabase() first: recording makes the store itself when there is none.
    ASSERT_TRUE(history().recordShutdown(14, 5).ok());
    ASSERT_TRUE(history().recordShutdown(15, 2).ok());
    // The inode number tells whether the file is still the same one, which its path alone cannot.
    const auto inode = [&] {
        // The word struct is needed, because a function has the same name. The braces set the
        // number to 0 in case the call fails.
        struct stat st {};
        ::stat(storeFile().c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(history().clearHistory().ok());
    EXPECT_EQ(inode(), before) << "the file is emptied, not deleted";
    EXPECT_EQ(history().recordCount().count, 0u);
    // The emptied store must take records again without being set up anew.
    ASSERT_TRUE(history().recordShutdown(15, 3).ok());
    EXPECT_EQ(history().readRecords(SortOrder::ByTime).records.at(0).text, "0F03 - MAX GRAIN TEMPERATURE EXCEEDED");
    EXPECT_TRUE(history().clearHistory().ok());
    fs::remove(storeFile());
    EXPECT_TRUE(history().clearHistory().ok()) << "a missing store is cleared too";
    EXPECT_TRUE(fs::exists(storeFile()));
}

TEST_F(ShutdownHistoryTest, RecordNumbersOnlyGrowAlsoPastAClear)
{
    // Filled in by recordShutdown() with the record as stored, number included, so the caller need
    // not read it back.
    HistoryRecord stored;
    ASSERT_TRUE(history().recordShutdown(14, 5, at(2026, 3, 21, 14, 5), &stored).ok());
    EXPECT_EQ(stored.seq, 1);
    EXPECT_EQ(stored.text, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    EXPECT_EQ(stored.nodeName, "MAIN I/O");
    EXPECT_EQ(stored.time, "2:05 PM");
    ASSERT_TRUE(history().recordShutdown(15, 2, at(2026, 3, 21, 14, 6), &stored).ok());
    EXPECT_EQ(stored.seq, 2);
    ASSERT_TRUE(history().clearHistory().ok());
    // The table is empty at this point and the object is new, so the last number must be kept in
    // the store apart from the records.
    EXPECT_EQ(history().lastSequence().seq, 2);
    ASSERT_TRUE(history().recordShutdown(15, 3, at(2026, 3, 21, 14, 7), &stored).ok());
    EXPECT_EQ(stored.seq, 3) << "a clear never gives a number out again";
    ASSERT_TRUE(history().recordShutdown(2, 5, at(2026, 3, 21, 14, 8)).ok());

    // Means numbers above 3, at most 10 of them: record 3 itself is left out and 4 remains.
    const RecordList after = history().readRecordsAfter(3, 10);
    ASSERT_TRUE(after.result.ok());
    ASSERT_EQ(after.records.size(), 1u);
    EXPECT_EQ(after.records[0].seq, 4);
    EXPECT_EQ(after.records[0].text, "0205 - BURNER #1 GRAIN OVERHEAT");
    // With room for one, the lowest number comes first, so a reader can go on from the last one it
    // got without skipping a record.
    EXPECT_EQ(history().readRecordsAfter(0, 1).records.at(0).seq, 3);
    EXPECT_EQ(history().readRecords(SortOrder::ByTime).records.at(1).seq, 4);
}

TEST_F(ShutdownHistoryTest, AStoreFromBeforeTheNumbersContinuesFromItsLastRecord)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
        // The older layout: three columns and no indexes. The two rows stand for numbers 1 and 2
        // in the checks below.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE ShutdownHistoryDB (warning_text TEXT NOT NULL, node_name TEXT NOT NULL, "
                               "recorded INTEGER NOT NULL);"
                               "INSERT INTO ShutdownHistoryDB VALUES ('0F02 - MAX DRYING TIME EXCEEDED', 'MOISTURE CONT', 1);"
                               "INSERT INTO ShutdownHistoryDB VALUES ('0F03 - MAX GRAIN TEMPERATURE EXCEEDED', 'MOISTURE CONT', 2);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(history().recordCount().result.ok());  // the indexes are added, as always
    // Taken after that first opening, which writes the indexes; bytes read any earlier would
    // differ for that reason alone.
    const std::string before = readBytes(storeFile());
    EXPECT_EQ(history().lastSequence().seq, 2);
    // Number 1 is excluded, so the second of the two rows is left.
    EXPECT_EQ(history().readRecordsAfter(1, 5).records.size(), 1u);
    EXPECT_EQ(readBytes(storeFile()), before) << "reading the numbers changes nothing";
    HistoryRecord stored;
    ASSERT_TRUE(history().recordShutdown(14, 5, at(2026, 3, 21, 14, 5), &stored).ok());
    // Numbering goes on after the two old rows, and the count below shows that they were kept.
    EXPECT_EQ(stored.seq, 3);
    EXPECT_EQ(history().recordCount().count, 3u);
}

TEST_F(ShutdownHistoryTest, ExportsAnEmptyStoreAsAnEmptyFile)
{
    // An earlier export must not survive an empty one, or its records would pass for the present
    // list.
    writeBytes(exportFile(), "an earlier export\n");
    ASSERT_TRUE(history().exportToUsb().ok());
    ASSERT_TRUE(fs::exists(exportFile()));
    EXPECT_EQ(fs::file_size(exportFile()), 0u);
    // The export is written under this temporary name, which must be gone once it has succeeded.
    EXPECT_FALSE(fs::exists(usb / "DryerShutdownHistory.txt.tmp"));
}

TEST_F(ShutdownHistoryTest, ExportNeverWritesThroughALinkOnTheDrive)
{
    // A stick prepared with a link where the temporary file goes.
    const fs::path victim = disk / "victim.txt";
    writeBytes(victim, "keep me");
    // Opening this name in the ordinary way would follow the link and overwrite the file on the
    // disk.
    fs::create_symlink(victim, usb / "DryerShutdownHistory.txt.tmp");
    ASSERT_TRUE(history().recordShutdown(14, 5).ok());
    ASSERT_TRUE(history().exportToUsb().ok());
    EXPECT_EQ(readBytes(victim), "keep me");
    // The link does not stop the export either: the records arrive under the proper name.
    EXPECT_THAT(readBytes(exportFile()), ::testing::StartsWith("0E05 - MAIN I/O"));
}

TEST_F(ShutdownHistoryTest, ExportsOldestFirstInThePanelsLines)
{
    // Longer than the new export, so a file overwritten without being cut would show a tail of
    // z's.
    writeBytes(exportFile(), std::string(4000, 'z'));
    // The later time is recorded first; the export must turn the two round.
    ASSERT_TRUE(history().recordShutdown(2, 0x0E, at(2026, 12, 6, 15, 7)).ok());
    ASSERT_TRUE(history().recordShutdown(14, 5, at(2025, 3, 1, 0, 30)).ok());
    ASSERT_TRUE(history().exportToUsb().ok());
    // A semicolon ends each field, the last one included, and the times use the 12-hour clock:
    // 0:30 becomes 12:30 AM and 15:07 becomes 3:07 PM.
    EXPECT_EQ(readBytes(exportFile()),
              "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED;MAIN I/O;Mar 01, 2025;12:30 AM;\n"
              "020E - PLENUM #1 TEMPERATURE SENSOR OPEN;FAN/HEATER #1;Dec 06, 2026;3:07 PM;\n");
}

TEST_F(ShutdownHistoryTest, ExportNeedsTheUsbDrive)
{
    ASSERT_TRUE(history().recordShutdown(14, 5).ok());
    const ShutdownHistory noUsb(CePaths(disk.path(), disk / "unplugged"), clock.clock());
    EXPECT_EQ(noUsb.exportToUsb().failure, StoreFailure::UsbNotPresent);
    // The missing folder must not be created, or the export would land on the disk instead of the
    // drive.
    EXPECT_FALSE(fs::exists(disk / "unplugged"));

    // The drive is there, but the file cannot be made; the box says so.
    fs::create_directory(exportFile());
    const StoreResult result = history().exportToUsb();
    EXPECT_EQ(result.failure, StoreFailure::ExportFileNotCreated);
    EXPECT_THAT(result.message, ::testing::StartsWith("Could not create \"DryerShutdownHistory.txt\" on the USB flash card: "));
    // A failed export clears up after itself, and the store still holds its record.
    EXPECT_FALSE(fs::exists(usb / "DryerShutdownHistory.txt.tmp"));
    EXPECT_EQ(history().recordCount().count, 1u);

    // A drive that takes no new file: an earlier export stays whole.
    fs::remove(exportFile());
    // Has to be written before the permission is taken away below.
    writeBytes(exportFile(), "an earlier export\n");
    // Without write permission on the folder no file can be made in it or renamed, although the
    // old export can still be read.
    fs::permissions(usb.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const StoreResult readOnly = history().exportToUsb();
    // Given back before the checks, so the folder can be written to and cleared again whatever
    // they find.
    fs::permissions(usb.path(), fs::perms::owner_all);
    // Root is not bound by permission bits, so the export may succeed there; the checks hold for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(readOnly.failure, StoreFailure::ExportFileNotCreated);
        EXPECT_FALSE(readOnly.message.empty());
        EXPECT_EQ(readBytes(exportFile()), "an earlier export\n");
    }
}

TEST_F(ShutdownHistoryTest, ReportsAStoreThatCannotBeOpened)
{
    // The disk folder itself does not exist, so the store can be neither opened nor created.
    const ShutdownHistory noDisk(CePaths(disk / "gone", usb.path()), clock.clock());
    // The calls run while the table is filled; the loop then holds all five to the same failure
    // and the same message.
    const struct {
        const char* name;
        StoreResult result;
    } cases[] = {
        {"ensure", noDisk.ensureHistoryDatabase()},
        {"record", noDisk.recordShutdown(14, 5)},
        {"read", noDisk.readRecords(SortOrder::ByTime).result},
        {"count", noDisk.recordCount().result},
        {"export", noDisk.exportToUsb()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.failure, StoreFailure::StoreNotOpened) << c.name;
        EXPECT_EQ(c.result.message, "ERROR: CeMountDBVol failed (2)") << c.name;
    }
    // So the store has to be opened before anything is written to the drive.
    EXPECT_FALSE(fs::exists(exportFile())) << "no export file from a store that did not open";

    // A folder where the store should be is a failure to open, not damage: it must stay in place,
    // and nothing is set aside.
    fs::create_directory(storeFile());
    const StoreResult folder = history().recordShutdown(14, 5);
    EXPECT_EQ(folder.failure, StoreFailure::StoreNotOpened);
    EXPECT_THAT(folder.message, ::testing::StartsWith("ERROR: CeMountDBVol failed ("));
    EXPECT_TRUE(fs::is_directory(storeFile())) << "a folder is not a damaged store";
}

// SQLite does not notice an index that has lost its entries (bit rot, a copy
// gone wrong): the list and the count go by the table, so every record
// stays in view and a new one joins them.
TEST_F(ShutdownHistoryTest, ADamagedIndexHidesNoRecord)
{
    // These calls also create the store with its indexes, which the statements below rely on.
    ASSERT_TRUE(history().recordShutdown(2, 14, at(2026, 3, 20, 22, 10)).ok());
    ASSERT_TRUE(history().recordShutdown(14, 5, at(2026, 3, 21, 3, 45)).ok());
    ASSERT_TRUE(history().recordShutdown(15, 2, at(2026, 3, 21, 9, 30)).ok());
    {
        // Point the index of the time order at an empty one.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
        // With writable_schema on, an index can be pointed at another page. It then leads to a
        // valid but empty index, so SQLite finds no records there and reports no error. The spare
        // index has three columns.
        const char* damage = "CREATE TABLE spare (a, b, c); CREATE INDEX spare_index ON spare (a, b, c);"
                             "PRAGMA writable_schema = ON;"
                             "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master"
                             " WHERE name = 'spare_index') WHERE name = 'sort_order_2';";
        EXPECT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    for (const SortOrder order : {SortOrder::ByWarning, SortOrder::ByNodeName, SortOrder::ByTime}) {
        const RecordList list = history().readRecords(order);
        ASSERT_TRUE(list.result.ok()) << list.result.message;
        // Losing an index is not treated as a damaged store: the file stays in use.
        EXPECT_FALSE(list.result.setAsideAs.has_value());
        EXPECT_EQ(list.records.size(), 3u) << static_cast<int>(order);
    }
    EXPECT_EQ(history().recordCount().count, 3);
    // Recording must work with the index still in that state, and the new record must show up in
    // the list.
    ASSERT_TRUE(history().recordShutdown(9, 1, at(2026, 3, 21, 14, 0)).ok());
    // 10:10 PM comes first because it belongs to the day before; the order goes by the full time,
    // not by the hour shown.
    EXPECT_THAT(rows(history().readRecords(SortOrder::ByTime)),
                ::testing::ElementsAre("020E - PLENUM #1 TEMPERATURE SENSOR OPEN|FAN/HEATER #1|10:10 PM",
                                       "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED|MAIN I/O|3:45 AM",
                                       "0F02 - MAX DRYING TIME EXCEEDED|MOISTURE CONT|9:30 AM", ::testing::StartsWith("0901")));
}

// Times a damaged store may hold (out of any calendar, not numbers at all)
// show at the ends of the calendar instead of overflowing.
TEST_F(ShutdownHistoryTest, TimesOutsideTheCalendarShowAtItsEnds)
{
    ASSERT_TRUE(history().ensureHistoryDatabase().ok());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
        // An INTEGER column in SQLite keeps what it cannot convert without loss: 1e300 stays a
        // real number and 'noon' stays text. The two long numbers are the ends of the signed
        // 64-bit range, and 253402300799 is the last second of the year 9999.
        const char* rows = "INSERT INTO ShutdownHistoryDB VALUES ('late', 'N', 9223372036854775807),"
                           " ('early', 'N', -9223372036854775808), ('huge', 'N', 1e300), ('word', 'N', 'noon'),"
                           " ('last', 'N', 253402300799)";
        EXPECT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const RecordList list = history().readRecords(SortOrder::ByWarning);
    ASSERT_TRUE(list.result.ok()) << list.result.message;
    std::vector<std::string> shown;
    // Built by hand because the date matters here and rows() leaves it out; the local variable
    // above was in a block that has ended.
    for (const auto& r : list.records) shown.push_back(r.text + " " + r.date + " " + r.time);
    // Too late, or too large for an integer, shows as the last minute of 9999; too early shows as
    // the first day of year 1. The word counts as 0, which is the start of 1970.
    EXPECT_THAT(shown, ::testing::ElementsAre("early Jan 01, 0001 12:00 AM", "huge Dec 31, 9999 11:59 PM",
                                              "last Dec 31, 9999 11:59 PM", "late Dec 31, 9999 11:59 PM",
                                              "word Jan 01, 1970 12:00 AM"));
    // The export has to format the same times, so it must cope with them too.
    EXPECT_TRUE(history().exportToUsb().ok());
}

// A store file that is not a database is kept aside, and recording goes on
// in a new store.
class DamagedStoreTest : public ShutdownHistoryTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The bytes of a store damaged in the way the parameter names.
    std::string damagedStore()
    {
        const std::string kind = GetParam();
        // No SQLite header at the start, so the file cannot be taken for a database at all.
        if (kind == "garbage") return std::string(5000, '\x5A');
        if (kind == "text") return "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED;MAIN I/O;\n";
        // Node and warning repeat together after 60 records, so the 150 spread over 60 different
        // codes.
        for (int i = 0; i < 150; ++i) EXPECT_TRUE(history().recordShutdown(1 + i % 15, i % 20).ok());
        const std::string whole = readBytes(storeFile());
        // Leaves the folder without a store; the caller writes the damaged bytes itself.
        fs::remove(storeFile());
        // The header is whole here, but pages that it counts on are missing.
        if (kind == "cut short") return whole.substr(0, whole.size() / 3);
        // An SQLite header is exactly 100 bytes long, so the file looks like a database and then
        // ends.
        return whole.substr(0, 100);  // "header only"
    }
};

TEST_P(DamagedStoreTest, KeepsTheFileAsideAndRecordsOn)
{
    const std::string bytes = damagedStore();
    writeBytes(storeFile(), bytes);

    // One call does it all: it finds the damage, moves the file aside, makes a new store and
    // records there. The result is a success that also says where the old file went.
    const StoreResult result = history().recordShutdown(15, 2);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_TRUE(result.setAsideAs.has_value());
    EXPECT_EQ(result.setAsideAs->parent_path(), disk.path());
    // The name carries the clock's time from year to second: 21 March 2026, 14:05:00.
    EXPECT_EQ(result.setAsideAs->filename(), "ShutdownHistoryDB_damaged_26_03_21_14_05_00");
    EXPECT_EQ(readBytes(*result.setAsideAs), bytes);

    const RecordList list = history().readRecords(SortOrder::ByTime);
    EXPECT_TRUE(list.result.ok());
    // Just the call that moved the file reports it; later ones find a good store.
    EXPECT_FALSE(list.result.setAsideAs.has_value());
    EXPECT_THAT(rows(list), ::testing::ElementsAre("0F02 - MAX DRYING TIME EXCEEDED|MOISTURE CONT|2:05 PM"));
}

TEST_P(DamagedStoreTest, EveryOperationRecovers)
{
    const std::string bytes = damagedStore();
    // Each operation below leaves a new store behind, so the damage has to be put back before the
    // next.
    const auto damage = [&] { writeBytes(storeFile(), bytes); };

    damage();
    EXPECT_TRUE(history().ensureHistoryDatabase().setAsideAs.has_value());
    damage();
    const RecordList list = history().readRecords(SortOrder::ByNodeName);
    EXPECT_TRUE(list.result.ok());
    EXPECT_TRUE(list.result.setAsideAs.has_value());
    EXPECT_TRUE(list.records.empty());
    damage();
    EXPECT_TRUE(history().exportToUsb().setAsideAs.has_value());
    // The new store has no records, so the export succeeds and leaves an empty file.
    EXPECT_EQ(readBytes(exportFile()), "");

    // Four files kept aside within the same second, none overwritten.
    damage();
    const StoreResult counted = history().recordCount().result;
    EXPECT_TRUE(counted.ok());
    // The clock does not move, so the names would collide: the first file has the plain name, and
    // this fourth one ends in _4.
    EXPECT_EQ(counted.setAsideAs->filename(), "ShutdownHistoryDB_damaged_26_03_21_14_05_00_4");
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(disk.path())) {
        if (entry.path().filename().string().starts_with("ShutdownHistoryDB_damaged_")) {
            // Comparing the contents as well shows that no later file took the place of an earlier
            // one.
            EXPECT_EQ(readBytes(entry.path()), bytes);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::Values("garbage", "text", "cut short", "header only"),
                         [](const auto& info) {
                             // GoogleTest does not allow spaces in the name of a parameterized
                             // test, so "cut short" becomes "cutshort".
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
