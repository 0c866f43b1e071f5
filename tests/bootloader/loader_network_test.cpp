/*
 * Checks the simulator's half of the loader protocol in this process, with no child and no
 * terminal. Frames go straight into LoaderNetwork, which keeps the open node, the start address
 * and any ordered faults from one frame to the next, so the order of the calls within a test
 * matters. Scenario commands go in as words and answer in text. The line rate and the slow node
 * are tested with times passed in as arguments, so nothing here waits. Node files are parsed from
 * strings.
 */
#include "link/crc16.h"
#include "loader_network.h"
#include "paced_writer.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using namespace dryersim;
using pelarin::test::Bytes;
using pelarin::test::withCheck;

namespace {

// A write frame: code 4, a length byte of 0 although 256 data bytes follow, the block number, the
// data and two CRC bytes, 261 in all.
Bytes block(std::uint8_t number, std::uint8_t fill)
{
    Bytes frame {4, 0, number};
    frame.resize(3 + 256, fill);
    return withCheck(frame);
}

class LoaderNetworkTest : public ::testing::Test {
protected:
    pelarin::test::TempDir dir;
    // Made anew for each test, so open links, refusals and counters do not carry over. Dumps with
    // a plain file name go to the folder given here.
    LoaderNetwork network {defaultLoaderNodes(), dir.path()};

    // The answer without its CRC, after checking the CRC.
    Bytes ask(const Bytes& frameWithoutCheck)
    {
        const auto answer = network.answer(withCheck(frameWithoutCheck));
        // Empty bytes stand for silence, which the tests compare as such.
        if (!answer) return {};
        EXPECT_TRUE(pelarin::link::verifyCheck(answer->data(), answer->size() - 2));
        return Bytes(answer->begin(), answer->end() - 2);
    }
    std::string command(const std::string& line)
    {
        std::ostringstream out;
        // True means the network knows the command, not that it accepted it: bad words also give
        // true, with a reply that starts with "error:".
        EXPECT_TRUE(network.handle(splitWords(line), out)) << line;
        return out.str();
    }
};

}  // namespace

TEST_F(LoaderNetworkTest, AnswersEachCommandWithItsCodeLengthAndResult)
{
    struct Step {
        const char* name;
        // Left empty for a write, which the loop then sends as a full block.
        Bytes frame;
        Bytes answer;  // without the CRC
    };
    // One session, each step resting on those before it. Until a node is open the answers carry
    // address 0 and result 0. Opening gives 2 for a missing node and 1 for Main I/O at 14, whose
    // address then appears in the answers until the close.
    const Step steps[] = {
        {"erase before a link", {2, 2, 0, 0xFF}, {0x82, 3, 0, 0, 0}},
        {"open a missing node", {1, 2, 5, 1}, {0x81, 2, 5, 2}},
        {"open Main I/O", {1, 2, 14, 1}, {0x81, 2, 14, 1}},
        {"write before a start address", {}, {0x84, 1, 0}},
        {"erase", {2, 2, 0, 0xFF}, {0x82, 3, 14, 0, 1}},
        {"start address", {3, 1, 0}, {0x83, 2, 14, 1}},
        {"write", {}, {0x84, 1, 1}},
        {"close", {1, 2, 14, 0}, {0x81, 2, 14, 0}},
        {"start address after the close", {3, 1, 0}, {0x83, 2, 0, 0}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.frame.empty()) {
            const auto answer = network.answer(block(0, 0x5A));
            ASSERT_TRUE(answer);
            EXPECT_EQ(Bytes(answer->begin(), answer->end() - 2), s.answer);
            EXPECT_EQ(answer->size(), 5u);
        } else {
            EXPECT_EQ(ask(s.frame), s.answer);
        }
    }
}

TEST_F(LoaderNetworkTest, ScanAnswerListsTheNodesWithTheirFlags)
{
    command("loader node flags 3 2");
    command("loader node add 3 fh 1.02 1.07 4");
    const Bytes answer = ask({5, 0});
    // Two bytes of header, 32 slots of five bytes and two of CRC make 164, however many nodes
    // there are.
    ASSERT_EQ(answer.size() + 2, 164u);
    EXPECT_EQ(answer[0], 0x85);
    // Each slot holds boot version, program version, address, type and flags. The added node's
    // 1.02 and 1.07 become 102 and 107; it shares address 3 but keeps its own slot, after the six
    // default nodes. The five zeros are the first unused slot.
    const Bytes expected {2, 105, 1, 8, 1, 2, 105, 2, 10, 1, 2, 105, 3, 10, 2, 2, 105, 4, 10, 1,
                          2, 105, 14, 9, 1, 2, 105, 15, 0, 1, 102, 107, 3, 10, 4, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(answer.begin() + 2, answer.begin() + 2 + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST_F(LoaderNetworkTest, WritesLandAtTheirBlockOverErasedFlash)
{
    ask({1, 2, 1, 1});
    const Bytes before = network.node(1)->flash;
    ask({3, 1, 0});
    network.answer(block(2, 0x0F));  // unerased: only clears bits
    // Block 2 covers bytes 512 to 767. As in real flash, a write without an erase can clear bits
    // but not set them, so 0x0F leaves the old low four bits.
    for (std::size_t i = 512; i < 768; ++i) ASSERT_EQ(network.node(1)->flash[i], before[i] & 0x0F) << i;
    ask({2, 2, 0, 0xFF});
    ask({3, 1, 0});
    network.answer(block(255, 0x3C));
    // Block 255 is the last, bytes 65280 to 65535, so this also checks the upper end of the
    // address range.
    const auto& flash = network.node(1)->flash;
    EXPECT_TRUE(std::all_of(flash.begin(), flash.end() - 256, [](std::uint8_t v) { return v == 0xFF; }));
    EXPECT_TRUE(std::all_of(flash.end() - 256, flash.end(), [](std::uint8_t v) { return v == 0x3C; }));
}

TEST_F(LoaderNetworkTest, RefusesCommandsAndStaysSilentAsToldThenRecovers)
{
    EXPECT_EQ(command("loader refuse erase 2"), "ok refuse erase 2\n");
    ask({1, 2, 2, 1});
    // The last byte of an erase answer is its result: two refusals, then the third attempt goes
    // through.
    EXPECT_EQ(ask({2, 2, 0, 0xFF}).back(), 0);
    EXPECT_EQ(ask({2, 2, 0, 0xFF}).back(), 0);
    EXPECT_EQ(ask({2, 2, 0, 0xFF}).back(), 1);

    command("loader refuse open 1");
    EXPECT_EQ(ask({1, 2, 2, 1}), (Bytes {0x81, 2, 2, 2}));
    EXPECT_EQ(ask({1, 2, 2, 1}), (Bytes {0x81, 2, 2, 1}));

    command("loader silent 2");
    EXPECT_TRUE(ask({5, 0}).empty());
    EXPECT_TRUE(ask({5, 0}).empty());
    EXPECT_FALSE(ask({5, 0}).empty());

    command("loader silent forever");
    // Given during the silence, to show that one resume ends both.
    command("loader refuse write 9");
    EXPECT_TRUE(ask({5, 0}).empty());
    command("loader resume");
    ask({3, 1, 0});
    // Node 2 is still open from the second attempt above, so the write has a target; byte 2 of its
    // answer is the result.
    EXPECT_EQ(network.answer(block(0, 0))->at(2), 1);  // refusals ended too
    // Refused and unanswered commands count too: three erases of which two were refused, and four
    // scans of which three met silence. Ordered silence is not "unheard", which is kept for slow
    // nodes.
    EXPECT_EQ(command("loader stats"), "ok loader open 3 erase 3 address 1 write 1 close 0 scan 4 unheard 0\n");
}

// A slow node is deaf for 40 ms after an answer: a frame for it that begins
// sooner is not heard (and so not answered); other nodes hear everything.
TEST_F(LoaderNetworkTest, ASlowNodeDoesNotHearFramesRightAfterAnAnswer)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    EXPECT_EQ(command("loader slow 2"), "ok loader slow 2\n");
    const auto t0 = Clock::now();
    const auto askAt = [&](const Bytes& frameWithoutCheck, Clock::time_point at) {
        const auto answer = network.answerAt(withCheck(frameWithoutCheck), at);
        // Tells the network when the answer left the line, 2 ms after the question; the deaf time
        // runs from there. A frame that got no answer does not start it again.
        if (answer) network.answerSent(at + 2ms);
        return answer.has_value();
    };
    struct Step {
        const char* name;
        Bytes frame;
        std::chrono::milliseconds at;
        bool heard;
    };
    // The limit itself counts as heard: 40 ms after the answer is enough, 39 is not. The last step
    // comes 1 ms after another node's answer and is still missed, so an answer from any node on
    // the line makes the slow one deaf.
    const Step steps[] = {
        {"open of the slow node, first frame", {1, 2, 2, 1}, 0ms, true},     // answer ends at 2 ms
        {"erase 3 ms after the answer", {2, 2, 0, 0xFF}, 5ms, false},
        {"erase 39 ms after", {2, 2, 0, 0xFF}, 41ms, false},
        {"erase 40 ms after", {2, 2, 0, 0xFF}, 42ms, true},                    // ends at 44 ms
        {"close 100 ms after", {1, 2, 2, 0}, 144ms, true},                      // ends at 146 ms
        {"open of another node at once", {1, 2, 3, 1}, 147ms, true},           // ends at 149 ms
        {"erase of that node at once", {2, 2, 0, 0xFF}, 150ms, true},
        {"open of the slow node at once", {1, 2, 2, 1}, 153ms, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(askAt(step.frame, t0 + step.at), step.heard);
    }
    // The frames at 5, 41 and 153 ms.
    EXPECT_NE(command("loader stats").find(" unheard 3\n"), std::string::npos);
    // Without a time (the in-process tests) nothing is early.
    EXPECT_FALSE(ask({1, 2, 2, 1}).empty());
    command("loader slow off");
    // Node 2 is open again, and this comes 8 ms after the last timed answer, which would be too
    // early were the node still slow.
    EXPECT_TRUE(askAt({2, 2, 0, 0xFF}, t0 + 160ms));
}

TEST(PacedLine, BytesReachTheNodeAtTheLineRate)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    PacedReader reader(true);
    const Bytes frame(261, 0x42);
    const auto t0 = Clock::now();
    reader.arrive(frame.data(), frame.size(), t0);
    // 261 bytes of 11 bits at 38400 baud: 74.8 ms. The simulator wakes once
    // the frame's last byte is in.
    EXPECT_NEAR(static_cast<double>(reader.untilNext(t0).count()), 74766.0, 3.0);
    // A byte takes about 286.5 us, and only whole bytes are handed over: 3 after 1 ms, 258 in
    // total after 74 ms (255 of them new), and the last 3 at 75 ms.
    EXPECT_EQ(reader.take(t0 + 1ms).size(), 3u);
    EXPECT_EQ(reader.take(t0 + 74ms).size(), 255u);
    EXPECT_GT(reader.untilNext(t0 + 74ms).count(), 0);
    EXPECT_EQ(reader.take(t0 + 75ms).size(), 3u);
    // With nothing on its way the reader asks for a wait of one second.
    EXPECT_EQ(reader.untilNext(t0 + 75ms), std::chrono::seconds(1));

    PacedWriter writer(true);
    // Five bytes, the length of the answer to a write, take 1432 us to send.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(writer.queue(Bytes(5, 0), t0) - t0).count(), 1432);

    PacedReader unpaced(false);
    unpaced.arrive(frame.data(), frame.size(), t0);
    EXPECT_EQ(unpaced.take(t0).size(), 261u);
}

TEST_F(LoaderNetworkTest, DumpsFlashImagesToFiles)
{
    ask({1, 2, 15, 1});
    ask({2, 2, 0, 0xFF});
    EXPECT_EQ(command("flash dump 15 mc.bin"), "ok flash dump 15 " + (dir / "mc.bin").string() + "\n");
    EXPECT_EQ(pelarin::test::readBinary(dir / "mc.bin"), network.node(15)->flash);

    // A second node at address 2 makes seven, and its dump gets "-2" in the name so that it does
    // not overwrite the first one's.
    command("loader node add 2 fh 2 105");
    const std::string all = command("flash dump all");
    EXPECT_NE(all.find("ok flash dumped 7"), std::string::npos);
    EXPECT_EQ(pelarin::test::readBinary(dir / "node-01.bin"), network.node(1)->flash);
    EXPECT_EQ(pelarin::test::readBinary(dir / "node-02-2.bin").size(), kFlashSize);
    EXPECT_EQ(command("flash dump 9"), "error: no node at address 9\n");
    // Folders that do not exist are not created; finding the text at position 0 checks that the
    // reply starts with it.
    EXPECT_EQ(command("flash dump 1 " + (dir / "no" / "such" / "dir.bin").string()).rfind("error: cannot write", 0), 0u);
}

TEST_F(LoaderNetworkTest, ScenarioCommandsCheckTheirWords)
{
    // False leaves the line to another handler, so a command of the display node must not be
    // answered with an error here.
    EXPECT_FALSE(network.handle(splitWords("silence 3"), std::cout));  // the display node's command
    // Unknown, missing, surplus and out-of-range words; address 300, for one, does not fit in a
    // byte.
    for (const char* bad : {"loader refuse scan 1", "loader refuse erase", "loader silent", "loader node add 300 fh 1 1",
                            "loader node add 3 toaster 1 1", "loader node flags 3", "flash dump", "flash dump all x",
                            "loader slow", "loader slow fast", "loader frobnicate"}) {
        EXPECT_EQ(command(bad).rfind("error:", 0), 0u) << bad;
    }
}

TEST(LoaderNodeFile, ParsesNodesPerLine)
{
    // Versions may be written 1.05 or 105, and types by name or by number, 10 being a Fan/Heater.
    // A fifth word sets the status. Blank lines and text after # are skipped.
    std::istringstream good("# a small dryer\n1 di 2 1.05\n\n2 10 2 105 4  # a conflicting Fan/Heater\n15 mc 0.02 255\n");
    std::vector<LoaderNode> nodes;
    std::string error;
    ASSERT_TRUE(parseNodeFile(good, nodes, error)) << error;
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].type, kTypeDisplayIo);
    EXPECT_EQ(nodes[0].appVersion, 105);
    EXPECT_EQ(nodes[1].status, 4);
    EXPECT_EQ(nodes[2].bootVersion, 2);
    EXPECT_EQ(nodes[2].flash.size(), kFlashSize);

    // A version must fit in a byte, so 2.56 is refused while 255 above passes, and a decimal point
    // needs two digits after it.
    for (const char* bad : {"1 di 2", "1 di 2 3.5", "1 di 2 3 4 5", "x di 2 3", "1 di 2 2.56"}) {
        std::istringstream in(std::string("1 di 2 105\n") + bad + "\n");
        EXPECT_FALSE(parseNodeFile(in, nodes, error)) << bad;
        // The good first line shows that the error counts lines from 1 and names the one at fault.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}
