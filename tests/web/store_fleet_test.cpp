/*
 * Follows telemetry from decoded records to what is kept and shown. Store writes batches to a
 * directory and reads them back, StoreWriter queues messages and writes them through a Store it
 * owns, Fleet holds the current picture in memory, and the views turn one fleet entry into display
 * text. Each store test opens its own temporary directory, and times are passed in as plain
 * numbers, so the results do not depend on the real clock.
 */
#include "web/fleet.h"
#include "web/views.h"
#include "web/store.h"
#include "web/store_writer.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace pelarin::web {
namespace {

// Builds a healthy state: no warning and the link up. Tests that need trouble change one field of
// it, so that field alone explains the result.
DryerState stateAt(UnixTime time, const std::string& status = "DRYER STARTED")
{
    DryerState s;
    s.time = time;
    s.statusText = status;
    s.statusColor = "#00ff00";
    s.moistureOut = 15.2;
    s.plenums.push_back(Plenum {1, 180.0, 185.0, "BURNER ON"});
    return s;
}

// The braces hold node 2 and warning 5, and the code 0205 is made of the same two numbers.
// Sequence number and time are separate arguments because the repeat test varies them
// independently.
HistoryRecord shutdown(std::int64_t seq, UnixTime time)
{
    return HistoryRecord {seq, time, {2, 5, "0205", "FAN/HEATER #1", "0205 - BURNER #1 GRAIN OVERHEAT"}};
}

GraphRecord graphAt(UnixTime time) { return GraphRecord {time, 21.4, 15.2, 187, 70, 96.5, 62}; }

TEST(WebStore, KeepsTheLatestStateAndAvailabilityAcrossReopening)
{
    test::TempDir dir;
    std::string error;
    {
        // The inner block destroys the first store before the directory is opened again, so what
        // is read later comes from disk and not from memory.
        auto store = Store::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        StoreBatch batch;
        // Two states for one dryer in the same batch: the later one must win. The second dryer
        // gets only an availability, which is enough to make it known, but without a state.
        batch.states.push_back({"d1", stateAt(100, "FIRST"), 1000});
        batch.states.push_back({"d1", stateAt(101, "SECOND"), 1001});
        batch.availability.push_back({"d1", true, 1001});
        batch.availability.push_back({"d2", false, 1002});
        ASSERT_TRUE(store->write(batch).ok);
    }
    auto store = Store::open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    const auto dryers = store->loadDryers();
    ASSERT_EQ(dryers.size(), 2u);
    EXPECT_EQ(dryers[0].id, "d1");
    ASSERT_TRUE(dryers[0].state);
    EXPECT_EQ(*dryers[0].state, stateAt(101, "SECOND"));
    EXPECT_EQ(dryers[0].online, true);
    EXPECT_FALSE(dryers[1].state);
    EXPECT_EQ(dryers[1].online, false);
}

TEST(WebStore, AShutdownRecordArrivingTwiceIsKeptOnce)
{
    test::TempDir dir;
    std::string error;
    auto store = Store::open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    StoreBatch batch;
    // Four records go in and three are added. Only the second d1 record with number 1 and time 100
    // is a repeat; the same numbers under d2 belong to another dryer.
    batch.history = {{"d1", shutdown(1, 100)}, {"d1", shutdown(2, 200)}, {"d1", shutdown(1, 100)},
                     {"d2", shutdown(1, 100)}};
    auto result = store->write(batch);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.historyAdded, 3);
    EXPECT_EQ(result.historyRepeats, 1);
    // Again in a later batch, as after a reconnect.
    batch.history = {{"d1", shutdown(2, 200)}};
    EXPECT_EQ(store->write(batch).historyRepeats, 1);
    // A panel whose history was cleared numbers from 1 again: a new record.
    batch.history = {{"d1", shutdown(1, 900)}};
    EXPECT_EQ(store->write(batch).historyAdded, 1);

    // latestHistory runs newest first, so times 900 and 200 come back, while allHistory runs
    // oldest first. Neither can sort by sequence number, because the record at 900 has number 1
    // again.
    const auto newest = store->latestHistory("d1", 2);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].time, 900);
    EXPECT_EQ(newest[1].seq, 2);
    const auto all = store->allHistory("d1");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], shutdown(1, 100));
    EXPECT_EQ(all[2], shutdown(1, 900));
}

TEST(WebStore, GraphRecordsByTimePrunedAfterThirtyDays)
{
    test::TempDir dir;
    std::string error;
    auto store = Store::open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    StoreBatch batch;
    batch.states.push_back({"d1", stateAt(0), 0});
    // Times 0 to 3590 in steps of 10 make 360 records.
    for (UnixTime t = 0; t < 3600; t += 10) batch.graph.push_back({"d1", graphAt(t)});
    batch.graph.push_back({"d1", graphAt(0)});  // a repeat
    const auto result = store->write(batch);
    EXPECT_EQ(result.graphAdded, 360);
    EXPECT_EQ(result.graphRepeats, 1);

    // The start time is included: 3000 to 3590 in steps of 10 is 60 records.
    EXPECT_EQ(store->graphSince("d1", 3000).size(), 60u);
    EXPECT_EQ(store->graphSince("d1", 3000).front(), graphAt(3000));
    EXPECT_TRUE(store->graphSince("d2", 0).empty());

    // Eight rows at least five minutes apart, ending with the newest, oldest first.
    const auto rows = store->spacedGraph("d1", 8, 300);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.back().time, 3590);
    // Seven gaps of 300 seconds back from 3590 give 1490, and a record exists at exactly that
    // time.
    EXPECT_EQ(rows.front().time, 3590 - 7 * 300);

    // The limit itself is kept. Times 0 to 990 go, which is 100 records, and 1000 becomes the
    // oldest.
    EXPECT_EQ(store->pruneGraph(1000), 100);
    EXPECT_EQ(store->graphSince("d1", 0).front().time, 1000);
}

TEST(WebStore, ValuesWithQuotesAndSqlStayValues)
{
    test::TempDir dir;
    std::string error;
    auto store = Store::open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    HistoryRecord odd = shutdown(1, 100);
    // Pasted into a statement, the quote would end the string and the rest would run as SQL. The
    // text has to come back unchanged.
    odd.warning.text = "x'); DROP TABLE history; --";
    StoreBatch batch;
    batch.history = {{"d1", odd}};
    ASSERT_TRUE(store->write(batch).ok);
    EXPECT_EQ(store->allHistory("d1").at(0).warning.text, odd.warning.text);
}

TEST(WebStoreWriter, WritesInTurnsAndSaysHowFarItGot)
{
    test::TempDir dir;
    std::string error;
    auto store = Store::open(dir.path(), &error);
    ASSERT_TRUE(store) << error;
    // The first store is moved into the writer below and can't be used here afterwards, so a
    // second one on the same directory reads the results.
    auto reader = Store::open(dir.path(), &error);
    ASSERT_TRUE(reader) << error;
    StoreWriter writer(std::move(store), [] { return UnixTime {100000}; }, {}, std::chrono::milliseconds(10));
    // The last argument is a mark that rises with the messages. After the flush, storedMark gives
    // the highest one, 8, which tells the caller how far everything is on disk.
    writer.add({"d1", stateAt(1000, "FIRST")}, 1000, 0);
    writer.add({"d1", stateAt(1001, "LATEST")}, 1001, 0);
    writer.add({"d1", shutdown(1, 1000)}, 1000, 7);
    writer.add({"d1", graphAt(99990)}, 1000, 8);
    // A warning event is not kept (and must not hold up a flush).
    writer.add({"d1", WarningEvent {1002, true, {2, 5, "0205", "", ""}}}, 1002, 8);
    writer.flush();
    EXPECT_EQ(writer.storedMark(), 8u);
    EXPECT_EQ(reader->loadDryers().at(0).state->statusText, "LATEST");
    EXPECT_EQ(reader->allHistory("d1").size(), 1u);
    EXPECT_EQ(reader->graphSince("d1", 0).size(), 1u);
    const auto stats = writer.stats();
    EXPECT_EQ(stats.pending, 0u);
    // Five messages went in. The two states collapse into the latest and the warning event is
    // dropped, which leaves one state, one history record and one graph record.
    EXPECT_EQ(stats.written, 3u);  // one state, one record of each
}

TEST(WebFleet, AttentionFirstThenById)
{
    Fleet fleet;
    auto add = [&](const std::string& id, DryerState s, bool online) {
        fleet.apply({id, s}, 1000);
        fleet.apply({id, Availability {online}}, 1000);
    };
    add("c", stateAt(1000), true);
    add("a", stateAt(1000), true);
    DryerState warned = stateAt(1000);
    warned.warning = WarningInfo {2, 5, "0205", "FAN/HEATER #1", "0205 - BURNER #1 GRAIN OVERHEAT"};
    add("d", warned, true);
    add("b", stateAt(1000), false);
    DryerState lost = stateAt(1000);
    lost.linkLost = true;
    add("e", lost, true);

    std::string order;
    // At 1010 nobody has been quiet for long. Offline b, warned d and link-lost e lead in order of
    // id, then a and c follow.
    for (const DryerEntry* d : fleet.ordered(1010)) order += d->id;
    EXPECT_EQ(order, "bdeac");
    // A dryer quiet for more than three minutes while online comes first too.
    order.clear();
    // Everyone was last heard at 1000, one second beyond the quiet limit, so all need attention
    // and plain id order remains.
    for (const DryerEntry* d : fleet.ordered(1001 + kQuietAfterSeconds)) order += d->id;
    EXPECT_EQ(order, "abcde");
    order.clear();
    fleet.apply({"c", stateAt(1200)}, 1200);
    // Dryer a has now been silent for 200 seconds, more than 180, and joins the front group. Only
    // c has just reported, so it comes last.
    for (const DryerEntry* d : fleet.ordered(1200)) order += d->id;
    EXPECT_EQ(order, "abdec");
}

TEST(WebFleet, WarningEventsShowAtOnceAndClearOnlyTheirWarning)
{
    Fleet fleet;
    fleet.apply({"d1", stateAt(1000)}, 1000);
    // Empties the set of changed ids, so that the check further down sees only what the warning
    // event caused.
    fleet.takeChanged();
    const WarningInfo w {2, 5, "0205", "FAN/HEATER #1", "0205 - BURNER #1 GRAIN OVERHEAT"};
    fleet.apply({"d1", WarningEvent {1001, true, w}}, 1001);
    EXPECT_EQ(fleet.find("d1")->state->warning, w);
    EXPECT_EQ(fleet.takeChanged(), std::set<std::string> {"d1"});
    // This clears warning 14/1 while 2/5 is showing, so the shown one must stay.
    fleet.apply({"d1", WarningEvent {1002, false, WarningInfo {14, 1, "", "", ""}}}, 1002);
    EXPECT_TRUE(fleet.find("d1")->state->warning);
    fleet.apply({"d1", WarningEvent {1003, false, w}}, 1003);
    EXPECT_FALSE(fleet.find("d1")->state->warning);
    // Older than the state shown: nothing new.
    fleet.apply({"d1", WarningEvent {999, true, w}}, 1004);
    EXPECT_FALSE(fleet.find("d1")->state->warning);
}

TEST(WebViews, AWarningWithoutTextShowsTheCatalogues)
{
    DryerEntry d;
    d.id = "d1";
    d.state = stateAt(1000);
    // With no text or code published, both come from the numbers: node 14 is 0E in hexadecimal and
    // warning 5 is 05, giving 0E05. Text sent by the panel takes precedence over the catalogue,
    // and a pair without an entry falls back to its bare code.
    d.state->warning = WarningInfo {14, 5, "", "", ""};
    EXPECT_EQ(cardView(d, 1000).warning, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    EXPECT_EQ(dryerView(d, 1000, {}).warningNode, "MAIN I/O");
    d.state->warning = WarningInfo {9, 1, "0901", "", ""};  // no catalogue entry
    EXPECT_EQ(cardView(d, 1000).warning, "0901");
    d.state->warning = WarningInfo {2, 5, "0205", "FAN/HEATER #1", "0205 - AS THE PANEL SAYS"};
    EXPECT_EQ(cardView(d, 1000).warning, "0205 - AS THE PANEL SAYS");
}

TEST(WebFleet, KeepsRecentRecordsForPagesThatJustOpened)
{
    Fleet fleet;
    for (int i = 0; i < 100; ++i) fleet.apply({"d1", graphAt(i * 10)}, 1000);
    // eventsAfter returns only events later than the mark, so just the shutdown record follows.
    // Asking from 0 gives no more than kRecentEvents, because older ones have been dropped.
    const std::uint64_t mark = fleet.lastEvent();
    fleet.apply({"d1", shutdown(7, 2000)}, 1000);
    const auto after = fleet.eventsAfter("d1", mark);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(std::get<HistoryRecord>(after[0].record).seq, 7);
    EXPECT_EQ(fleet.eventsAfter("d1", 0).size(), Fleet::kRecentEvents);
    // History and graph records do not count as a change of the dryer's state.
    EXPECT_TRUE(fleet.takeChanged().empty());
}

TEST(WebFleet, BoundedNumberOfDryers)
{
    // When the fleet is full, a new id is refused by returning false, but a dryer already known
    // can still be updated.
    Fleet fleet(2);
    EXPECT_TRUE(fleet.apply({"a", Availability {true}}, 0));
    EXPECT_TRUE(fleet.apply({"b", Availability {true}}, 0));
    EXPECT_FALSE(fleet.apply({"c", Availability {true}}, 0));
    EXPECT_TRUE(fleet.apply({"a", Availability {false}}, 0));
    EXPECT_EQ(fleet.size(), 2u);
}

}  // namespace
}  // namespace pelarin::web
