/*
 * Tests the stored queue of telemetry messages: its order, its survival across reopening, what it
 * drops when over its size bound, and how it deals with a damaged or impossible file. Messages of
 * exactly 100 bytes make the sizes easy to follow, and short names recovered from the topics show
 * which ones are left.
 */
#include "telemetry/outbox.h"

#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pelarin::telemetry {
namespace {

namespace fs = std::filesystem;

// The name is padded to eight characters, so h1 gives the topic t/h1______ of 10 bytes. Names must
// not be longer than eight, or the subtraction would wrap around.
OutboxMessage message(MessageKind kind, const std::string& name, std::size_t payloadBytes = 90)
{
    // Topic and payload count: 10 + 90 = 100 bytes by default.
    return {0, kind, "t/" + name + std::string(8 - name.size(), '_'), std::string(payloadBytes, 'x')};
}

// Undoes the padding: in t/h1______ the first underscore is at index 4, so two characters from
// index 2 give h1. Names must therefore hold no underscore themselves.
std::vector<std::string> topics(Outbox& box)
{
    std::vector<std::string> out;
    for (const auto& m : box.next(0, 1000)) out.push_back(m.topic.substr(2, m.topic.find('_') - 2));
    return out;
}

class OutboxTest : public ::testing::Test {
protected:
    fs::path file() const { return dir / "Telemetry" / "outbox.db"; }
    test::TempDir dir;
};

TEST_F(OutboxTest, KeepsOrderAcrossReopeningUntilAcknowledged)
{
    {
        Outbox box(file());
        ASSERT_EQ(box.open(), "");
        // The 7 is the history sequence number stored along with the messages. The next append
        // gives none, and the reopened box still has to report 7.
        ASSERT_TRUE(box.append({message(MessageKind::History, "h1"), message(MessageKind::Graph, "g1")}, 7));
        ASSERT_TRUE(box.append({message(MessageKind::Warning, "w1")}));
        EXPECT_EQ(box.sizeBytes(), 300u);
    }
    Outbox box(file());
    ASSERT_EQ(box.open(), "");
    EXPECT_EQ(box.sizeBytes(), 300u);
    EXPECT_EQ(box.historySeq(), 7);
    const auto all = box.next(0, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, MessageKind::History);
    EXPECT_EQ(all[2].kind, MessageKind::Warning);
    EXPECT_LT(all[0].id, all[1].id);
    // The first argument of next() is exclusive: asking from the first id returns the second
    // message.
    EXPECT_EQ(box.next(all[0].id, 1).at(0).id, all[1].id);
    // Ids may come in any order, and one that matches no record does no harm.
    box.remove({all[1].id, all[0].id, 12345});
    EXPECT_EQ(topics(box), std::vector<std::string>({"w1"}));
    EXPECT_EQ(box.sizeBytes(), 100u);
}

TEST_F(OutboxTest, OverItsBoundDropsOldestGraphsThenWarningsNeverHistory)
{
    std::vector<std::string> notices;
    // A bound of 500 bytes holds five messages. The first append fills it exactly, which is not
    // yet over the bound, so no notice is due.
    Outbox box(file(), 500, [&](const std::string& n) { notices.push_back(n); });
    ASSERT_EQ(box.open(), "");
    ASSERT_TRUE(box.append({message(MessageKind::Graph, "g1"), message(MessageKind::History, "h1"),
                            message(MessageKind::Warning, "w1"), message(MessageKind::Graph, "g2"),
                            message(MessageKind::Graph, "g3")}));
    EXPECT_TRUE(notices.empty());
    // Two more: the two oldest graph records go.
    ASSERT_TRUE(box.append({message(MessageKind::History, "h2"), message(MessageKind::Warning, "w2")}));
    EXPECT_EQ(topics(box), std::vector<std::string>({"h1", "w1", "g3", "h2", "w2"}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("history records are kept"), std::string::npos);
    // Still full: the last graph record, then the oldest warning.
    ASSERT_TRUE(box.append({message(MessageKind::History, "h3"), message(MessageKind::History, "h4")}));
    EXPECT_EQ(topics(box), std::vector<std::string>({"h1", "h2", "w2", "h3", "h4"}));
    // History alone may pass the bound: none of it is ever dropped.
    ASSERT_TRUE(box.append({message(MessageKind::History, "h5"), message(MessageKind::History, "h6")}));
    EXPECT_EQ(topics(box), std::vector<std::string>({"h1", "h2", "h3", "h4", "h5", "h6"}));
    // Dropped so far: g1, g2, g3, w1 and w2.
    EXPECT_EQ(box.dropped(), 5u);
    EXPECT_EQ(notices.size(), 1u) << "said once while it stays full";

    // Room again, then full again: said once more.
    auto all = box.next(0, 100);
    // Leaves only h6 with 100 bytes. The five graphs that follow make 600, so g4 goes and a second
    // notice is due.
    box.remove({all[0].id, all[1].id, all[2].id, all[3].id, all[4].id});
    ASSERT_TRUE(box.append({message(MessageKind::Graph, "g4"), message(MessageKind::Graph, "g5"),
                            message(MessageKind::Graph, "g6"), message(MessageKind::Graph, "g7"),
                            message(MessageKind::Graph, "g8")}));
    EXPECT_EQ(topics(box), std::vector<std::string>({"h6", "g5", "g6", "g7", "g8"}));
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(OutboxTest, ADamagedFileIsKeptAsideAndANewOneStarted)
{
    fs::create_directories(file().parent_path());
    // Filler that is no database, put in place before the box opens it.
    std::ofstream(file(), std::ios::binary) << std::string(8192, '\x5A');
    Outbox box(file());
    ASSERT_EQ(box.open(), "");
    // The box has to be usable at once, not merely open without an error.
    EXPECT_TRUE(box.append({message(MessageKind::History, "h1")}));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(file().parent_path()))
        if (e.path().filename().string().starts_with("outbox.db.damaged-")) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(OutboxTest, AFolderThatCannotBeMadeIsSaid)
{
    // A plain file occupies the folder's name, so the folder cannot be created. open() then
    // returns a text, and append() returns false instead of throwing.
    std::ofstream(dir / "Telemetry") << "a file where the folder should be";
    Outbox box(file());
    EXPECT_NE(box.open(), "");
    EXPECT_FALSE(box.append({message(MessageKind::History, "h1")}));
}

}  // namespace
}  // namespace pelarin::telemetry
