/*
 * Drives the bootloader's node scan and program upload against a simulated network, and checks the
 * frames sent, the log texts shown and the flash the nodes end up with. A typical test writes a
 * program set to a temporary disk, trims the network, scans, selects the set and then starts the
 * upload; the order matters, since the node list comes from the scan and the files found. Frames
 * leave through a fake port whose responder passes them to the simulator; tests swap the responder
 * or send simulator commands to get refusals, silence or cut answers. Waits and time-outs are
 * counted in the fixture's ticks, so they can be checked exactly.
 */
#include "bootloader/loader.h"
#include "link/crc16.h"
#include "loader_network.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

using namespace pelarin::bootloader;
using namespace pelarin::test;

namespace {

// Folder of the program set below the disk root. The same text appears in the log's "Program
// Selection is" line and in the source path of a failed copy.
constexpr const char* kSet = "VAV_IROVO_D001";

// Rebuilds the log's line for one HEX file: nine blanks, the name, dots up to column 40, then the
// size with zeros to six digits. DI.HEX has 6 characters, so 40 - 9 - 6 = 25 dots follow. The name
// may have at most 31 characters: the subtraction is unsigned, and a longer name would wrap to a
// huge dot count.
std::string sizeLine(const std::string& name, std::size_t size)
{
    char text[80];
    std::snprintf(text, sizeof text, "         %s%s%06zu", name.c_str(), std::string(40 - 9 - name.size(), '.').c_str(),
                  size);
    return text;
}

// The flash a node should hold after the image was written: the image, then
// erased flash up to the end.
Bytes flashWith(const Bytes& data)
{
    // The copy below has no bound of its own, so the data must not be longer than kFlashSize. What
    // it does not cover keeps 0xFF, so a stray write past the image shows up in the comparison.
    Bytes flash(dryersim::kFlashSize, 0xFF);
    std::copy(data.begin(), data.end(), flash.begin());
    return flash;
}

// Name and content of the programs copied to the disk root once the nodes are done. The map
// iterates by name (Dryer, PelarinDryer, StartDryer), which is not the order in which the loader
// logs its copies, so the expected logs are written out instead.
const std::map<std::string, std::string> kSetPrograms {
    {"Dryer.exe", "dryer program"}, {"StartDryer.exe", "launcher"}, {"PelarinDryer.exe", "panel program"}};

// The member order is part of the set-up: the network takes the disk's path, the port's responder
// calls the network, and the loader is given both logs, so these are built before what uses them.
// Destruction runs the other way round and takes the loader down before them.
class LoaderTest : public ::testing::Test {
protected:
    TempDir disk;
    RecordingLog scanList;
    RecordingLog uploadLog;
    dryersim::LoaderNetwork network {dryersim::defaultLoaderNodes(), disk.path()};
    FakePort port {[this](const Bytes& frame) { return network.answer(frame); }};
    Loader loader {pelarin::platform::CePaths(disk.path(), {}), scanList, uploadLog};
    // Ticks finished so far. After tick() returns, this is the number of the tick that just ran,
    // which the timing test stores as the moment of an event.
    int tickCount = 0;
    // Ticks begun so far, raised before the loader runs. A responder called during a tick, or in
    // the settling after it, sees that tick's number here, while tickCount still lags by one
    // during the tick itself.
    int tickStarted = 0;
    // Whether tick() also plays the driver between ticks. It is separate from the loader's pace,
    // so a test can set the fast pace and leave held frames to the ticks alone.
    bool driveFast = false;

    void SetUp() override { loader.attachPort(&port); }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) tick();
    }
    void tick()
    {
        ++tickStarted;
        loader.LoaderTick();
        ++tickCount;
        // Frames sent while settling still belong to the tick just finished, so many exchanges can
        // take a single tick.
        if (driveFast) settle();
    }
    // What the program's driver does between ticks at the fast pace: the
    // answers here are in at once, so each is taken and the node's next frame
    // sent after its gap.
    void settle()
    {
        // The bound keeps a loader that holds a frame for ever from hanging the test. The normal
        // way out is the return, once a reaction leaves no frame held.
        for (int i = 0; i < 100000; ++i) {
            loader.LoaderReact();
            if (!loader.frameHeld()) return;
            loader.LoaderSendHeld();
        }
    }
    // Sets the loader's pace and the fixture's driver together. With the pace alone, a held frame
    // would go out only on the second tick.
    void goFast()
    {
        loader.setUploadPace(UploadPace::Fast);
        driveFast = true;
    }
    // Ticks until `done`; false when it did not happen within `limit` ticks.
    bool tickUntil(const std::function<bool()>& done, int limit = 100000)
    {
        // The condition is checked before a tick is spent, so one that already holds costs
        // nothing, and once more after the last tick, so an event in that tick still counts. It is
        // not called again once it was true, which matters for conditions that take a flag.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }

    // Sends one text command to the simulated network and requires a reply that begins with "ok".
    // A failed ASSERT leaves only this helper, not the calling test: the failure is recorded and
    // the test runs on.
    void sim(const std::string& line)
    {
        std::ostringstream out;
        ASSERT_TRUE(network.handle(dryersim::splitWords(line), out));
        ASSERT_EQ(out.str().rfind("ok", 0), 0u) << out.str();
    }

    // The dryer programs are written last and would replace a file of the same name in `files`.
    // Pass false to leave some of them out of the set.
    void writeSet(const std::map<std::string, std::string>& files, bool withPrograms = true)
    {
        for (const auto& [name, text] : files) writeFile(disk / kSet / name, text);
        if (!withPrograms) return;
        for (const auto& [name, text] : kSetPrograms) writeFile(disk / kSet / name, text);
    }

    // Leaves only these nodes on the network.
    void keepOnly(std::initializer_list<int> addresses)
    {
        // The default network: Display I/O at 1, Fan/Heaters at 2 to 4, Main I/O at 14 and
        // Moisture Control at 15. keepOnly({1}) thus sends five removals. It has to run before the
        // scan, because the loader learns its nodes from the scan answer.
        for (int a : {1, 2, 3, 4, 14, 15}) {
            if (std::find(addresses.begin(), addresses.end(), a) == addresses.end()) sim("loader node remove " + std::to_string(a));
        }
    }

    // Brings the loader to the point where an upload can start. The set's files have to be on the
    // disk by then, as selecting the set lists them; a file changed afterwards is met only when
    // the upload reads it.
    void scanAndSelect()
    {
        loader.BeginScan();
        ASSERT_TRUE(tickUntil([&] { return loader.scanResultArrived(); }, 1000));
        loader.EndScan();
        loader.SelectProgramSet(kSet);
    }

    // Runs the upload to its end; true when the dialog is to close by
    // itself (a clean run), whose log is then in beforeClear().
    bool runUpload()
    {
        loader.StartUpload();
        bool closing = false;
        // The close request is taken before the running flag is looked at, so a request raised in
        // the very tick that ends the run is not missed.
        EXPECT_TRUE(tickUntil([&] {
            closing = loader.takeUploadDialogClose();
            return closing || !loader.uploadRunning();
        }));
        // Allows for a run that ends before it asks for the close: five more ticks are given
        // before the dialog is judged to stay open.
        for (int i = 0; i < 5 && !closing; ++i) {
            tick();
            closing = loader.takeUploadDialogClose();
        }
        EXPECT_FALSE(loader.uploadRunning());
        return closing;
    }
    // The upload log as the dialog showed it last.
    const std::vector<std::string>& shownLog(bool closed) const
    {
        // Closing empties the log, so after a clean run lines() has nothing and the copy from
        // before the clearing is needed. A run that failed leaves its text in lines().
        return closed ? uploadLog.beforeClear() : uploadLog.lines();
    }

    std::vector<Bytes> framesWithCode(std::uint8_t code) const
    {
        std::vector<Bytes> found;
        for (const auto& f : port.frames()) {
            if (f[0] == code) found.push_back(f);
        }
        return found;
    }

    // Erase and block frames carry no node address, so a frame is counted for the node named by
    // the last open before it.
    std::size_t framesToNode(std::uint8_t code, std::uint8_t node)
    {
        // Frames between the open of `node` and the next open.
        std::size_t count = 0;
        bool inside = false;
        for (const auto& f : port.frames()) {
            // Only an open (1 in byte 3) moves the mark; a close leaves it. With kCodeLink the
            // close is therefore counted too, and a node opened twice adds to one count. Open 1,
            // close 1, open 2 gives 2 for node 1.
            if (f[0] == kCodeLink && f[3] == 1) inside = f[2] == node;
            if (inside && f[0] == code) ++count;
        }
        return count;
    }

    // True when `wanted` occur in this order in `lines` (others may come between).
    static bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
    {
        auto at = lines.begin();
        for (const auto& w : wanted) {
            // The search goes on from the last hit, and the ++at below steps past it, so a text
            // wanted twice has to occur twice.
            at = std::find(at, lines.end(), w);
            if (at == lines.end()) return false;
            ++at;
        }
        return true;
    }
};

}  // namespace

// One tick after a builder ran, exactly one new frame must have reached the port. The expected
// bytes start with the code and the number of payload bytes: {1, 2, 3, 1} is code 1, two bytes,
// node 3, open.
TEST_F(LoaderTest, FrameBuildersFillCodeLengthPayloadAndCrc)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        Bytes expected;
    };
    const Case cases[] = {
        {"open", [&] { loader.SendLinkOpen(3); }, {1, 2, 3, 1}},
        {"close", [&] { loader.SendLinkClose(14); }, {1, 2, 14, 0}},
        {"erase", [&] { loader.SendErase(); }, {2, 2, 0x00, 0xFF}},
        {"start address", [&] { loader.SendStartAddress(0); }, {3, 1, 0}},
        {"scan", [&] { loader.SendScanRequest(); }, {5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = port.frames().size();
        c.build();
        tick();
        ASSERT_EQ(port.frames().size(), before + 1);
        const Bytes& frame = port.frames().back();
        // The last two bytes are the check value. They are left out here and proved on the next
        // line, where verifyCheck() gets the length without them.
        EXPECT_EQ(Bytes(frame.begin(), frame.end() - 2), c.expected);
        EXPECT_TRUE(pelarin::link::verifyCheck(frame.data(), frame.size() - 2));
        ticks(3);  // the answer is taken and handled
        // The cases share one loader, so each has to leave it with no answer outstanding before
        // the next builder runs.
        EXPECT_FALSE(loader.awaitingAnswer());
    }
}

// 1000 bytes fill three blocks of 256 and leave 232 for a fourth, which is padded with 24 bytes of
// 0xFF.
TEST_F(LoaderTest, ThousandBytesGoOutAsFourBlocksWithProgressAndPadding)
{
    const Bytes data = patternBytes(1000);
    const std::string hex = hexText(data);
    writeSet({{"DI.HEX", hex}});
    keepOnly({1});
    scanAndSelect();
    ASSERT_TRUE(runUpload());

    const auto blocks = framesWithCode(kCodeWriteBlock);
    ASSERT_EQ(blocks.size(), 4u);
    for (std::size_t b = 0; b < 4; ++b) {
        // One code byte, two bytes ahead of the data, 256 of data and two of check make 261. There
        // is no length byte as in the short frames; the second of the two leading bytes counts the
        // blocks.
        ASSERT_EQ(blocks[b].size(), 261u);
        EXPECT_EQ(blocks[b][1], 0);
        EXPECT_EQ(blocks[b][2], b);
        // Image bytes in this block: 256 for blocks 0 to 2, then 1000 - 768 = 232 for block 3. The
        // data starts at byte 3 of the frame, and whatever follows the image up to the check must
        // be 0xFF.
        const std::size_t imageBytes = std::min<std::size_t>(256, 1000 - b * 256);
        EXPECT_TRUE(std::equal(data.begin() + static_cast<std::ptrdiff_t>(b * 256),
                               data.begin() + static_cast<std::ptrdiff_t>(b * 256 + imageBytes), blocks[b].begin() + 3));
        EXPECT_TRUE(std::all_of(blocks[b].begin() + 3 + static_cast<std::ptrdiff_t>(imageBytes), blocks[b].end() - 2,
                                [](std::uint8_t v) { return v == 0xFF; }));
    }
    EXPECT_EQ(1000 - 3 * 256, 232);
    // Progress is measured in image bytes: 256 of 1000 is 25.6 %, and the last block ends at 100.0
    // although 1024 bytes were sent with the padding. history() is needed because each progress
    // line replaces the one before it in the shown log.
    EXPECT_TRUE(inOrder(uploadLog.history(), {" >> File Upload Progress:  25.6 %", " >> File Upload Progress:  51.2 %",
                                              " >> File Upload Progress:  76.8 %",
                                              " >> File Upload Progress:  100.0 %"}));
    EXPECT_EQ(network.node(1)->flash, flashWith(data));

    // The whole log as the dialog showed it just before closing; the progress
    // line took the place of the blank after the start address.
    const std::vector<std::string> expected {
        "Starting Program Upload...  Please Wait.",
        "   ",
        "Program Selection is VAV_IROVO_D001",
        "   ",
        "  This Program File Contains:",
        sizeLine("DI.HEX", hex.size()),
        std::string(86, '-'),
        "***** UPLOADING PROGRAM TO DISPLAY I/O NODE *****",
        "  ",
        " - Reading DI.HEX File...",
        "     Number of Bytes Read:  " + std::to_string(hex.size()),
        "  ",
        " << Attempting to Open Link to Display I/O...",
        " >> Link with Display I/O Open.",
        "  ",
        " << Attempting to Erase Display I/O Flash Memory...",
        " >> Erasing of Display I/O Done.",
        "  ",
        " << Sending Flash Starting Address...",
        " >> Flash Start Address Accepted.",
        " >> File Upload Progress:  100.0 %",
        "  ",
        " << Attempting to Close Link to Display I/O...",
        " >> Link with Display I/O Closed.",
        "  ",
        "Copying Dryer.exe, PelarinDryer.exe, StartDryer.exe to Hard Disk...  Please Wait.",
        "Dryer.exe successfully copied to Hard Disk.",
        "StartDryer.exe successfully copied to Hard Disk.",
        "PelarinDryer.exe successfully copied to Hard Disk.",
        " ",
        "PROGRAM UPLOAD TO DRYER COMPLETE.",
    };
    // The whole list is compared, so an extra, missing or reordered line fails too. The size it
    // shows is that of the HEX text, not the 1000 bytes of the image.
    EXPECT_EQ(uploadLog.beforeClear(), expected);
    EXPECT_TRUE(uploadLog.lines().empty());
    // A place in the upload's node list, counted from 0: a run with one node stays at 0, the run
    // with six ends at 5.
    EXPECT_EQ(loader.uploadHighlight(), 0);
    for (const auto& [name, text] : kSetPrograms) {
        const Bytes copied = readBinary(disk / name);
        EXPECT_EQ(std::string(copied.begin(), copied.end()), text) << name;
        // Programs of the set are run from the disk: the copies may be executed.
        const auto perms = std::filesystem::status(disk / name).permissions();
        EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none) << name;
    }
}

// DI.HEX goes to node 1, the one FH.HEX to the three Fan/Heaters at 2 to 4, MI.HEX to 14 and
// MC.HEX to 15. Patterns and sizes differ, so a node given the wrong file would not match.
TEST_F(LoaderTest, NodesAreProgrammedInOrderAfterTwoSecondWaits)
{
    writeSet({{"DI.HEX", hexText(patternBytes(300, 1))}, {"FH.HEX", hexText(patternBytes(700, 2))},
              {"MI.HEX", hexText(patternBytes(10, 3))}, {"MC.HEX", hexText(patternBytes(2000, 4))}});
    scanAndSelect();
    EXPECT_EQ(loader.uploadNodeNames(), (std::vector<std::string> {"Display I/O", "Fan/Heater #1", "Fan/Heater #2",
                                                                   "Fan/Heater #3", "Main I/O", "Moisture Control"}));
    loader.StartUpload();
    // Reading the first file, then 2 seconds before its link is opened.
    ticks(40);
    // After 40 ticks the scan request is still the only frame, and tick 41 has to send the open.
    // This pins the wait from both sides.
    EXPECT_TRUE(port.frames().size() == 1 && port.frames()[0][0] == kCodeScan);
    tick();
    ASSERT_EQ(port.frames().size(), 2u);
    EXPECT_EQ(port.frames()[1], withCheck({1, 2, 1, 1}));
    ASSERT_TRUE(tickUntil([&] { return loader.takeUploadDialogClose(); }));

    std::vector<std::uint8_t> opened;
    // Only opens are collected; with the closes, which have 0 in byte 3, a node would be listed
    // twice.
    for (const auto& f : framesWithCode(kCodeLink)) {
        if (f[3] == 1) opened.push_back(f[2]);
    }
    EXPECT_EQ(opened, (std::vector<std::uint8_t> {1, 2, 3, 4, 14, 15}));
    EXPECT_EQ(network.node(1)->flash, flashWith(patternBytes(300, 1)));
    for (std::uint8_t fh : {2, 3, 4}) EXPECT_EQ(network.node(fh)->flash, flashWith(patternBytes(700, 2)));
    EXPECT_EQ(network.node(14)->flash, flashWith(patternBytes(10, 3)));
    EXPECT_EQ(network.node(15)->flash, flashWith(patternBytes(2000, 4)));
    EXPECT_EQ(loader.uploadHighlight(), 5);
    EXPECT_EQ(uploadLog.count("***** UPLOADING PROGRAM TO FAN/HEATER NODE *****"), 3u);
    EXPECT_TRUE(uploadLog.saw("PROGRAM UPLOAD TO DRYER COMPLETE."));
}

TEST_F(LoaderTest, AnOpenAnsweredWithZeroCountsAsClosedAndClearsTheCurrentNode)
{
    writeSet({{"DI.HEX", hexText(patternBytes(100))}});
    keepOnly({1});
    scanAndSelect();
    int opens = 0;
    port.setResponder([&](const Bytes& frame) -> std::optional<Bytes> {
        // `++opens` stands behind the two other tests, so only open frames are counted. The first
        // two get a prepared answer, status 0 and then 2, and do not reach the simulator; the
        // third is passed on and really opens the link.
        if (frame[0] == kCodeLink && frame[3] == 1 && ++opens <= 2)
            return withCheck({0x81, 2, frame[2], static_cast<std::uint8_t>(opens == 1 ? 0 : 2)});
        return network.answer(frame);
    });
    EXPECT_TRUE(runUpload());

    // The second, failing answer names the current node, which the first cleared.
    EXPECT_TRUE(inOrder(uploadLog.history(),
                        {" << Attempting to Open Link to Display I/O...", " >> Link with Display I/O Closed.",
                         " << Attempting to Open Link to Display I/O...", " Invalid Node", " >> Link with Display I/O Open.",
                         " << Attempting to Close Link to Display I/O...", " >> Link with Display I/O Closed."}));
    // The early closed mark did not spare the node its close step.
    EXPECT_EQ(port.frames().back(), withCheck({1, 2, 1, 0}));
    EXPECT_EQ(network.node(1)->flash, flashWith(patternBytes(100)));
}

// A node that answers every open with 0 is opened again each time; the
// seventh such answer gives it up, so the run goes on and ends.
class LoaderClosedOpenTest : public LoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoaderClosedOpenTest, ANodeThatAlwaysAnswersAnOpenWithZeroIsGivenUpAtTheSeventh)
{
    const int zeros = GetParam();
    writeSet({{"DI.HEX", hexText(patternBytes(100, 1))}, {"FH.HEX", hexText(patternBytes(100, 2))}});
    keepOnly({1, 2});
    scanAndSelect();
    int answered = 0;
    port.setResponder([&](const Bytes& frame) -> std::optional<Bytes> {
        // Only opens of node 1 are answered with 0, and only until `zeros` is used up. With 6, the
        // seventh open reaches the simulator and the node is programmed; with 1000, the loader
        // gives up first, after 7.
        if (frame[0] == kCodeLink && frame[2] == 1 && frame[3] == 1 && answered < zeros) {
            ++answered;
            return withCheck({0x81, 2, 1, 0});
        }
        return network.answer(frame);
    });
    const bool closed = runUpload();
    const bool givenUp = zeros > 6;
    EXPECT_EQ(answered, givenUp ? 7 : 6);
    EXPECT_EQ(uploadLog.count("PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."), givenUp ? 1u : 0u);
    EXPECT_EQ(loader.nodeSlots()[0].result, givenUp ? NodeResult::GivenUp : NodeResult::Programmed);
    EXPECT_EQ(network.node(2)->flash, flashWith(patternBytes(100, 2)));
    // A run with a node given up leaves its dialog on screen, so the two flags are opposites.
    EXPECT_EQ(closed, !givenUp);
}

// 6 is the highest count the node survives. 1000 lies far beyond the number of opens the loader
// sends, so it stands for a node that never opens.
INSTANTIATE_TEST_SUITE_P(SixAndForEver, LoaderClosedOpenTest, ::testing::Values(6, 1000));

// How many erases the simulator refuses, and whether that is enough for the node to be given up.
// The limit depends on the pace: 7 at the original one, 14 when the upload starts fast.
struct RefusalCase {
    int refusals;
    bool givenUp;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the type's
// namespace. Without it, a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.refusals << " refusals"; }

class LoaderRefusalTest : public LoaderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoaderRefusalTest, NegativeEraseAnswersAreResentSixTimesThenTheNodeIsGivenUp)
{
    const RefusalCase c = GetParam();
    writeSet({{"DI.HEX", hexText(patternBytes(500, 1))}, {"FH.HEX", hexText(patternBytes(500, 2))}});
    keepOnly({1, 2, 3, 4});
    scanAndSelect();
    const Bytes oldFlash = network.node(1)->flash;
    // Sent after the scan and before the upload. Node 1 comes first and uses up the refusals, so
    // the Fan/Heaters meet none.
    sim("loader refuse erase " + std::to_string(c.refusals));
    const bool closed = runUpload();

    // Both cases come to 7 erases: min(6 + 1, 7), where the seventh is accepted, and min(7 + 1,
    // 7), where it is refused and no eighth is sent. Only the number of failures logged tells them
    // apart, 6 against 7.
    EXPECT_EQ(framesToNode(kCodeErase, 1), std::size_t(std::min(c.refusals + 1, 7)));
    EXPECT_EQ(uploadLog.count(" >> Erasing of Display I/O Failed."), std::size_t(std::min(c.refusals, 7)));
    EXPECT_EQ(uploadLog.count("PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."), c.givenUp ? 1u : 0u);
    EXPECT_EQ(network.node(1)->flash, c.givenUp ? oldFlash : flashWith(patternBytes(500, 1)));
    if (c.givenUp) {
        EXPECT_TRUE(inOrder(uploadLog.history(), {" >> Erasing of Display I/O Failed.",
                                                  "PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE.",
                                                  "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****"}));
        EXPECT_EQ(framesToNode(kCodeWriteBlock, 1), 0u);
    }
    // The run goes on with the Fan/Heaters either way, and the log keeps the
    // given-up node's story to the end. A run that gave a node up never says
    // it is complete: it names the node, stays on screen and leaves the
    // dryer programs on the disk as they were.
    for (std::uint8_t fh : {2, 3, 4}) EXPECT_EQ(network.node(fh)->flash, flashWith(patternBytes(500, 2)));
    EXPECT_EQ(closed, !c.givenUp);
    const auto& shown = shownLog(closed);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."),
              c.givenUp ? 1 : 0);
    if (c.givenUp) {
        // The node may be erased or half-written: the last words say so.
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O.");
        EXPECT_EQ(shown.back(), "Display I/O MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.");
    } else {
        EXPECT_EQ(shown.back(), "PROGRAM UPLOAD TO DRYER COMPLETE.");
    }
    // A node given up is listed here even though its erases were all refused and its old flash is
    // still whole, as the check above shows. The list therefore means "to be programmed again",
    // not "known to be damaged".
    EXPECT_EQ(loader.nodesLeftHalfWritten(), c.givenUp ? std::vector<std::uint8_t> {1} : std::vector<std::uint8_t> {});
    EXPECT_EQ(uploadLog.saw(kCopyingNotice), !c.givenUp);
    EXPECT_EQ(std::filesystem::exists(disk / "Dryer.exe"), !c.givenUp);
    EXPECT_EQ(loader.nodeSlots()[0].result, c.givenUp ? NodeResult::GivenUp : NodeResult::Programmed);
}

INSTANTIATE_TEST_SUITE_P(SixAndSeven, LoaderRefusalTest, ::testing::Values(RefusalCase {6, false}, RefusalCase {7, true}));

TEST_F(LoaderTest, SilenceIsResentEveryTwoAndAHalfSecondsAtMostTenTimes)
{
    writeSet({{"DI.HEX", hexText(patternBytes(100))}});
    keepOnly({1});
    scanAndSelect();
    // Has to come after the scan, which needs an answer itself.
    sim("loader silent forever");
    loader.StartUpload();

    std::vector<int> sentAt;
    int noResponseAt = -1;
    // The loop has to cover ten resend intervals and the last time-out; if it were too short, the
    // checks below on the end of the run would fail.
    for (int i = 0; i < 2000; ++i) {
        const std::size_t before = port.frames().size();
        tick();
        // tick() has raised tickCount by now, so the stored number is that of the tick that sent
        // the frame.
        if (port.frames().size() > before) sentAt.push_back(tickCount);
        // Keeps the first tick at which the text is there. Without the test for -1, later ticks
        // would find the same line and move the value on.
        if (noResponseAt < 0 && uploadLog.saw("No Response From Display I/O.")) noResponseAt = tickCount;
    }
    ASSERT_EQ(sentAt.size(), 11u);  // the open and ten resends
    for (std::size_t i = 1; i < sentAt.size(); ++i) EXPECT_EQ(sentAt[i] - sentAt[i - 1], kNoAnswerWatchTicks);
    // The link was never confirmed open, so no close is sent for it: the link frames are the
    // eleven opens alone.
    EXPECT_EQ(framesWithCode(kCodeLink).size(), 11u);
    EXPECT_EQ(uploadLog.count("No Response... Trying Again."), 10u);
    // The retry notice goes to the scan list as well as to the upload log.
    EXPECT_EQ(scanList.count("No Response... Trying Again."), 10u);
    // The last resend waits out the full answer time-out; then the node is
    // given up and the run ends, naming it.
    EXPECT_EQ(noResponseAt, sentAt.back() + kAnswerTimeoutTicks + 1);
    EXPECT_EQ(uploadLog.count("No Response From Display I/O."), 1u);
    EXPECT_FALSE(loader.uploadRunning());
    EXPECT_FALSE(loader.takeUploadDialogClose());
    EXPECT_TRUE(inOrder(uploadLog.lines(), {"No Response From Display I/O.",
                                            "PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE.",
                                            "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O."}));
    EXPECT_EQ(port.frames().size(), 12u);  // the scan and the eleven opens
}

TEST_F(LoaderTest, AnAnswerAfterResendsLetsTheStepGoOn)
{
    writeSet({{"DI.HEX", hexText(patternBytes(100))}});
    keepOnly({1});
    scanAndSelect();
    // Three frames go unanswered: the open and its first two resends. The third resend gets its
    // answer, so the notice appears three times.
    sim("loader silent 3");
    EXPECT_TRUE(runUpload());
    EXPECT_EQ(uploadLog.count("No Response... Trying Again."), 3u);
    EXPECT_EQ(network.node(1)->flash, flashWith(patternBytes(100)));
}

// `spoil` is given the path of the set's DI.HEX, and `reason` is the exact log line expected.
// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct UnusableFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    std::string reason;
};

void PrintTo(const UnusableFileCase& c, std::ostream* os) { *os << c.name; }

class LoaderUnusableFileTest : public LoaderTest, public ::testing::WithParamInterface<UnusableFileCase> {};

// A node whose file cannot be used is skipped, not given up: its link is never opened and its old
// program stays in place. The run still counts as incomplete, so the dryer programs are not
// copied.
TEST_P(LoaderUnusableFileTest, NodeIsNotTouchedAndTheSequenceMovesOn)
{
    std::string damaged = hexText(patternBytes(64));
    // Counting 45 characters to a line, index 2 * 45 + 20 = 110 falls on the third line. Swapping
    // the digit between 0 and 1 or to 0 leaves a valid hex digit, so the record can only be caught
    // by its checksum.
    damaged[2 * 45 + 20] = damaged[2 * 45 + 20] == '0' ? '1' : '0';
    writeSet({{"DI.HEX", damaged}, {"FH.HEX", hexText(patternBytes(300, 2))}});
    keepOnly({1, 2, 3, 4});
    scanAndSelect();
    // Runs after the selection, so the file is already in the set's list and the trouble is met
    // when the upload reads it. The first case changes nothing here; the others remove or replace
    // the damaged file.
    GetParam().spoil(disk / kSet / "DI.HEX");
    const Bytes oldFlash = network.node(1)->flash;
    EXPECT_FALSE(runUpload());

    // Byte 2 is a node address only in link frames. In a scan request, for one, it is part of the
    // check value, so other frames are compared as 0.
    for (const auto& f : port.frames()) EXPECT_NE(f[0] == kCodeLink ? f[2] : 0, 1) << "Display I/O was addressed";
    EXPECT_EQ(framesToNode(kCodeErase, 1), 0u);
    EXPECT_EQ(network.node(1)->flash, oldFlash);
    EXPECT_TRUE(inOrder(uploadLog.lines(),
                        {"***** UPLOADING PROGRAM TO DISPLAY I/O NODE *****", " - Reading DI.HEX File...",
                         GetParam().reason, " >> Display I/O will not be programmed.",
                         "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
                         "Dryer.exe, PelarinDryer.exe, StartDryer.exe NOT copied to Hard Disk.",
                         "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O."}));
    EXPECT_FALSE(uploadLog.saw("PROGRAM UPLOAD TO DRYER COMPLETE."));
    EXPECT_EQ(loader.nodeSlots()[0].result, NodeResult::Skipped);
    EXPECT_TRUE(loader.nodesLeftHalfWritten().empty()) << "its old program is untouched";
    EXPECT_FALSE(uploadLog.saw("Display I/O MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED."));
    for (std::uint8_t fh : {2, 3, 4}) EXPECT_EQ(network.node(fh)->flash, flashWith(patternBytes(300, 2)));
    EXPECT_EQ(loader.uploadHighlight(), 3);  // the skipped node kept its place in the node list
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderUnusableFileTest,
    ::testing::Values(UnusableFileCase {"BadChecksum", [](const std::filesystem::path&) {},
                                        " >> Line 3 fails its record checksum; not converted."},
                      UnusableFileCase {"Vanished", [](const std::filesystem::path& p) { std::filesystem::remove(p); },
                                        " >> File could not be read."},
                      // objcopy's file of a program linked for 0x10000: a 02 record first.
                      UnusableFileCase {"DataPast64KiB",
                                        [](const std::filesystem::path& p) {
                                            // objcopy works in a folder of its own, so none of its
                                            // files land on the loader's disk.
                                            const TempDir scratch;
                                            const std::string text = objcopyHex(patternBytes(64), 0x10000, scratch.path());
                                            // A failure here leaves only the lambda. DI.HEX would
                                            // then keep its bad checksum and the test would go on
                                            // to miss this case's reason as well.
                                            ASSERT_FALSE(text.empty()) << "objcopy (binutils) did not write the file";
                                            writeFile(p, text);
                                        },
                                        " >> Line 2 puts data at 0x10000, outside the node's 64 KiB (0x0000-0xFFFF); "
                                        "not converted."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, AFailedCopyIsReportedAndKeepsTheOldFile)
{
    // Dryer.exe is missing from the set, so its copy has no source, while the other two programs
    // are given by hand.
    writeSet({{"DI.HEX", hexText(patternBytes(100))}, {"StartDryer.exe", "launcher"},
              {"PelarinDryer.exe", "panel program"}},
             false);
    writeFile(disk / "Dryer.exe", "old dryer program");
    keepOnly({1});
    scanAndSelect();
    // A failed copy is not a node failure: the dialog still closes by itself and the log still
    // ends with the completion line.
    EXPECT_TRUE(runUpload());

    auto first = loader.takeMessage();
    auto second = loader.takeMessage();
    ASSERT_TRUE(first && second);
    // The message shows the source as its text and the target as its title, both as device paths
    // below \Hard Disk, although the files really lie in the temporary folder.
    EXPECT_EQ(first->text, "\\Hard Disk\\VAV_IROVO_D001\\Dryer.exe");
    EXPECT_EQ(first->title, "\\Hard Disk\\Dryer.exe");
    EXPECT_EQ(second->text, "Failure to copy Dryer.exe to Hard Disk!");
    EXPECT_EQ(second->title, " FILE COPY FAILURE");
    EXPECT_FALSE(loader.takeMessage());
    const Bytes kept = readBinary(disk / "Dryer.exe");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old dryer program");
    EXPECT_TRUE(inOrder(uploadLog.beforeClear(),
                        {"Failure to copy Dryer.exe to Hard Disk!", "StartDryer.exe successfully copied to Hard Disk.",
                         "PelarinDryer.exe successfully copied to Hard Disk.", "PROGRAM UPLOAD TO DRYER COMPLETE."}));
    // The disk root may hold only programs and folders; a file with another extension would be a
    // left-over of the copying.
    for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
        EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".exe") << entry.path();
}

TEST_F(LoaderTest, StopUploadClosesTheLinkAndNamesTheNodeLeftUnprogrammed)
{
    writeSet({{"DI.HEX", hexText(patternBytes(600))}, {"FH.HEX", hexText(patternBytes(5000))}});
    keepOnly({1, 2});
    scanAndSelect();
    loader.StartUpload();
    // DI.HEX takes 3 blocks (600 / 256, rounded up) and FH.HEX would take 20, so stopping at the
    // third block to node 2 leaves 17 unsent.
    ASSERT_TRUE(tickUntil([&] { return framesToNode(kCodeWriteBlock, 2) == 3; }));
    ASSERT_EQ(loader.nodeInProgress(), std::optional<std::uint8_t>(2));
    loader.StopUpload();
    // Counted after StopUpload() has returned: the close of the link goes out in a later tick, not
    // from the call itself.
    const std::size_t sent = port.frames().size();
    ticks(500);
    // One frame more: the close of the link to the node being written.
    ASSERT_EQ(port.frames().size(), sent + 1);
    EXPECT_EQ(port.frames().back(), withCheck({1, 2, 2, 0}));
    EXPECT_FALSE(loader.takeUploadDialogClose());
    EXPECT_FALSE(uploadLog.saw("PROGRAM UPLOAD TO DRYER COMPLETE."));
    // The link is reported closed after the summary, because the answer to the close is handled in
    // a later tick, when the run's result is already in the log.
    EXPECT_TRUE(inOrder(uploadLog.lines(),
                        {"UPLOAD STOPPED BY OPERATOR.", " >> Fan/Heater #1 is left unprogrammed.",
                         " << Attempting to Close Link to Fan/Heater #1...",
                         "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Fan/Heater #1.",
                         "Fan/Heater #1 MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.",
                         " >> Link with Fan/Heater #1 Closed."}));
    EXPECT_EQ(loader.nodesLeftHalfWritten(), std::vector<std::uint8_t> {2});
    EXPECT_EQ(loader.nodeSlots()[0].result, NodeResult::Programmed);
    EXPECT_EQ(loader.nodeSlots()[1].result, NodeResult::Stopped);
    EXPECT_FALSE(std::filesystem::exists(disk / "Dryer.exe"));
    EXPECT_FALSE(loader.uploadRunning());
}

// Once every node is programmed only the dryer programs' copy and a pause are
// left: a stop then finishes the run (copying if not yet done) and says so,
// rather than leave new firmware with old programs under a false report.
class LoaderLateStopTest : public LoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoaderLateStopTest, AStopAfterTheLastNodeFinishesTheRun)
{
    writeSet({{"DI.HEX", hexText(patternBytes(600))}});
    keepOnly({1});
    scanAndSelect();
    loader.StartUpload();
    // The notice appears when the last node is done and before the first program is copied, so it
    // marks the point from which both cases are timed.
    ASSERT_TRUE(tickUntil([&] { return uploadLog.saw(kCopyingNotice); }));
    ticks(GetParam());  // 0: before the copy; 1: in the closing pause
    ASSERT_TRUE(loader.uploadRunning());
    loader.StopUpload();

    // No tick has run since the stop, yet the run is over and Dryer.exe is on the disk:
    // StopUpload() does the remaining work within the call.
    EXPECT_FALSE(loader.uploadRunning());
    EXPECT_TRUE(std::filesystem::exists(disk / "Dryer.exe"));
    EXPECT_EQ(uploadLog.count("Dryer.exe successfully copied to Hard Disk."), 1u);
    EXPECT_EQ(uploadLog.lines().back(), "PROGRAM UPLOAD TO DRYER COMPLETE.");
    EXPECT_FALSE(uploadLog.saw("UPLOAD STOPPED BY OPERATOR."));
    EXPECT_FALSE(uploadLog.saw(std::string(kNoNodeFound)));
    ticks(100);
    // The copy done by the stop must not be repeated by later ticks.
    EXPECT_EQ(uploadLog.count("Dryer.exe successfully copied to Hard Disk."), 1u);
}

INSTANTIATE_TEST_SUITE_P(CopyAndPause, LoaderLateStopTest, ::testing::Values(0, 1));

TEST_F(LoaderTest, ScanWithAStartReasonReportsTheNetwork)
{
    sim("loader node add 3 fh 2 105");  // a second board set to Fan/Heater #2
    sim("loader node add 9 fhi 2 105");
    // The reason's text heads the list of the next scan, so it has to be set before BeginScan().
    ASSERT_TRUE(loader.SetStartReason("CONFLICTING_FH_ADDRESS"));
    loader.BeginScan();
    ASSERT_TRUE(tickUntil([&] { return loader.scanResultArrived(); }, 100));

    const auto& lines = scanList.lines();
    ASSERT_GE(lines.size(), 7u);
    // Four lines come from the start reason and three from the scan itself. The ASSERT above keeps
    // begin() + 7 within the list.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string> {"More than one Fan/Heater has same address setting.", " ",
                                         "    Searching for it now...", " ", "Scan of Network in Progress...", "  ",
                                         "Scan Complete... Results Listed Below."}));
    // The command's setting 2 and version 105 come back as 02 and 1.05. Two boards share the
    // address, yet the conflict gets a single row.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "0.02 .... 1.05 ........ 02 .......... FAN/HEATER ......... ** CONFLICTING ADDRESS"),
              1);
    std::vector<bool> present;
    for (const auto& slot : loader.nodeSlots()) present.push_back(slot.present);
    EXPECT_EQ(present, (std::vector<bool> {true, true, true, true, false, false, false, true, true}));
    // Interfaces are counted from 0, so setting 2 in the command above is index 1.
    EXPECT_TRUE(loader.interfacePresent(1));
    EXPECT_FALSE(loader.interfacePresent(0));
    EXPECT_EQ(framesWithCode(kCodeScan).size(), 1u);

    // The reason is shown the first time only; a later scan sees the network change.
    sim("loader node remove 3");
    loader.BeginScan();
    ASSERT_TRUE(tickUntil([&] { return loader.scanResultArrived(); }, 100));
    EXPECT_EQ(scanList.lines().front(), "Scan of Network in Progress...");
    EXPECT_FALSE(loader.nodeSlots()[2].present);
}

TEST_F(LoaderTest, AScanWithoutAnswerIsSentOnceAndSaysSo)
{
    struct Case {
        const char* name;
        bool port;
    };
    for (const Case c : {Case {"silent node", true}, Case {"no port", false}}) {
        SCOPED_TRACE(c.name);
        sim("loader silent forever");
        loader.attachPort(c.port ? &port : nullptr);
        const std::size_t framesBefore = port.frames().size();
        loader.BeginScan();
        ticks(1 + kAnswerTimeoutTicks);
        // The request leaves in tick 1, so the message is due in tick 1 + kAnswerTimeoutTicks + 1,
        // the same distance as in an upload. One tick earlier it must not be there yet; the case
        // without a port is not held to this.
        EXPECT_FALSE(scanList.saw("No Response From Display I/O.") && c.port);
        ticks(1);
        EXPECT_EQ(scanList.lines(), (std::vector<std::string> {"Scan of Network in Progress...", "  ",
                                                               "No Response From Display I/O."}));
        ticks(1000);  // the watchdog runs out; the request is not repeated
        EXPECT_EQ(port.frames().size() - framesBefore, c.port ? 1u : 0u);
        EXPECT_EQ(scanList.lines().size(), 3u);
        EXPECT_FALSE(loader.scanResultArrived());
        loader.ScanAgain();  // sends a new request at once
        tick();
        EXPECT_EQ(port.frames().size() - framesBefore, c.port ? 2u : 0u);
        // Ends the scan, wakes the simulator and lets time pass, because the next case uses the
        // same loader and network.
        loader.EndScan();
        sim("loader resume");
        ticks(200);
    }
}

TEST_F(LoaderTest, AScanAnswerSpreadOverSeveralTicksIsReadWhole)
{
    // At the line rate a tick carries about 170 bytes, so the 164-byte
    // answer arrives in two or three parts, however the ticks fall.
    sim("loader node add 9 fhi 2 105");
    struct Case {
        const char* name;
        std::vector<std::size_t> cuts;  // where the parts end
    };
    // Each number is the total delivered so far, not the size of a part: {1, 100, 164} gives parts
    // of 1, 99 and 64 bytes.
    const Case cases[] {
        {"one part", {164}},
        {"two parts", {30, 164}},
        {"three parts", {1, 100, 164}},
        {"first byte alone", {1, 164}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes held;
        // The answer is kept back instead of returned, so the loop below decides which bytes
        // arrive in which tick. The dereference relies on the simulator answering, so no silence
        // may be set up here.
        port.setResponder([&](const Bytes& frame) -> std::optional<Bytes> {
            held = *network.answer(frame);
            return std::nullopt;
        });
        loader.BeginScan();
        tick();
        ASSERT_EQ(held.size(), kScanAnswerSize);
        std::size_t from = 0;
        for (const std::size_t to : c.cuts) {
            EXPECT_FALSE(loader.scanResultArrived());
            port.deliver(Bytes(held.begin() + static_cast<std::ptrdiff_t>(from), held.begin() + static_cast<std::ptrdiff_t>(to)));
            from = to;
            tick();
        }
        tick();
        ASSERT_TRUE(loader.scanResultArrived());
        EXPECT_TRUE(loader.interfacePresent(1));  // the seventh record, late in the answer
        EXPECT_TRUE(loader.nodeSlots()[8].present);
        EXPECT_FALSE(scanList.saw("Scan answer incomplete (164 of 164 bytes)... Nodes may be missing; press SCAN AGAIN."));
        loader.EndScan();
    }
}

TEST_F(LoaderTest, AScanAnswerThatStopsHalfwayIsReportedAsIncomplete)
{
    Bytes held;
    port.setResponder([&](const Bytes& frame) -> std::optional<Bytes> {
        held = *network.answer(frame);
        return std::nullopt;
    });
    loader.BeginScan();
    tick();
    port.deliver(Bytes(held.begin(), held.begin() + 17));  // three records
    // No more bytes follow, so the loader closes the answer as it stands: the records received
    // still count, and the rest is reported as possibly missing.
    ticks(3);
    ASSERT_TRUE(loader.scanResultArrived());
    EXPECT_TRUE(scanList.saw("Scan answer incomplete (17 of 164 bytes)... Nodes may be missing; press SCAN AGAIN."));
    // The third record is that of Fan/Heater #2 in slot 2. Fan/Heater #3 would have come next, so
    // its slot stays empty although the node is on the network.
    EXPECT_TRUE(loader.nodeSlots()[2].present);
    EXPECT_FALSE(loader.nodeSlots()[3].present);
}

TEST_F(LoaderTest, APresentNodeWithoutAFileLeavesTheRunIncomplete)
{
    // The default network also has Main I/O and Moisture Control.
    writeSet({{"DI.HEX", hexText(patternBytes(300))}, {"FH.HEX", hexText(patternBytes(300, 2))}});
    scanAndSelect();
    // No node fails here. Main I/O and Moisture Control answered the scan but the set has no file
    // for them, and that alone keeps the dialog open and the dryer programs uncopied.
    EXPECT_FALSE(runUpload());
    EXPECT_EQ(network.node(1)->flash, flashWith(patternBytes(300)));
    // This list holds node addresses, not slot numbers.
    EXPECT_EQ(loader.nodesNotProgrammed(), (std::vector<std::uint8_t> {14, 15}));
    EXPECT_EQ(uploadLog.lines().back(), "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Main I/O, Moisture Control.");
    for (const auto& [name, text] : kSetPrograms) EXPECT_FALSE(std::filesystem::exists(disk / name)) << name;
}

TEST_F(LoaderTest, LongHexFileNamesAreListedWithoutDots)
{
    const std::string longName = "FIRMWARE_FOR_THE_DISPLAY_IO_BOARD_2.HEX";  // 39 + 9 blanks: no dot left
    const std::string longer = "FIRMWARE_FOR_THE_DISPLAY_IO_BOARD_REV_B_2024.HEX";
    writeSet({{"DI.HEX", hexText(patternBytes(10))}, {longName, "x"}, {longer, "yy"}});
    keepOnly({1});
    scanAndSelect();
    loader.StartUpload();
    // Written out by hand, since sizeLine() takes names of at most 31 characters. 39 characters
    // and 9 blanks reach column 48, past the 40 where the size would start, so it follows the name
    // directly. StartUpload() logs the list itself; no tick is needed.
    EXPECT_TRUE(uploadLog.saw("         " + longName + "000001"));
    EXPECT_TRUE(uploadLog.saw("         " + longer + "000002"));
    EXPECT_TRUE(uploadLog.saw(sizeLine("DI.HEX", hexText(patternBytes(10)).size())));
}

TEST_F(LoaderTest, ProgramSetDecidesFilesWarningsAndTheNodeList)
{
    // The small letters in fh.hex must come back as FH.HEX, and notes.txt must not be listed at
    // all.
    writeSet({{"fh.hex", hexText(patternBytes(10))}, {"MI.HEX", hexText(patternBytes(20))}, {"notes.txt", "x"}});
    scanAndSelect();
    ASSERT_EQ(loader.hexFiles().size(), 2u);
    std::vector<std::string> names;
    for (const auto& f : loader.hexFiles()) names.push_back(f.name);
    // The order in which a folder's entries are read is not fixed, so the names are sorted before
    // the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"FH.HEX", "MI.HEX"}));
    EXPECT_EQ(loader.missingFileWarnings(),
              (std::vector<std::string> {"Display IO Program File Not present... Display IO will not be programmed!",
                                         "Moisture Control Program File not present... M/C will not be programmed!"}));
    // Display I/O and Moisture Control are on the network but have no file, so they are warned
    // about above and absent here.
    EXPECT_EQ(loader.uploadNodeNames(),
              (std::vector<std::string> {"Fan/Heater #1", "Fan/Heater #2", "Fan/Heater #3", "Main I/O"}));

    loader.nodeSlot(5).present = true;  // Fan/Heater #5 without Fan/Heater #4
    // Selecting a set works out the warnings again from the slots as they are now, so the change
    // made by hand counts without a new scan.
    loader.SelectProgramSet("VAV_IROVO_D999");  // a set that is not there: no files
    EXPECT_EQ(loader.missingFileWarnings().back(),
              "Fan/Heater #5 Program File Not present... Fan/Heater #5 will not be progammed!");
    EXPECT_TRUE(loader.uploadNodeNames().empty());
}

// --- the fast pace

TEST_F(LoaderTest, TheFastPaceSendsTheSameFramesWithoutWaitingForTicks)
{
    const Bytes data = patternBytes(kImageCapacity, 9);
    writeSet({{"DI.HEX", hexText(data)}});
    keepOnly({1});
    scanAndSelect();
    // Runs the upload at one pace and returns copies of its frames and log. `before` cuts off what
    // earlier runs put on the port, and the log has to be taken now, because the next run replaces
    // it.
    const auto runAt = [&](UploadPace pace) {
        loader.setUploadPace(pace);
        driveFast = pace == UploadPace::Fast;
        const std::size_t before = port.frames().size();
        EXPECT_TRUE(runUpload());
        const std::vector<Bytes> frames(port.frames().begin() + static_cast<std::ptrdiff_t>(before), port.frames().end());
        return std::pair {frames, uploadLog.beforeClear()};
    };
    int ticksBefore = tickCount;
    const auto [original, originalLog] = runAt(UploadPace::Original);
    const int originalTicks = tickCount - ticksBefore;
    EXPECT_EQ(network.node(1)->flash, flashWith(data));

    ticksBefore = tickCount;
    // Uses the same loader and node without a new scan, so it also shows that a finished upload
    // can be started again.
    const auto [fast, fastLog] = runAt(UploadPace::Fast);
    const int fastTicks = tickCount - ticksBefore;
    EXPECT_EQ(network.node(1)->flash, flashWith(data));

    // Open, erase, start address, 256 blocks, close: the same bytes, the same log.
    ASSERT_EQ(original.size(), 260u);
    // Compared as one bool, so a difference does not print 260 frames of up to 261 bytes.
    EXPECT_TRUE(fast == original);
    EXPECT_EQ(fastLog, originalLog);
    // Only the sequence's waits are counted in ticks at the fast pace (the
    // answers here come at once); the original takes at least 3 a frame.
    EXPECT_GE(originalTicks, 2 * kSequenceWaitTicks + 260 * 3);
    // The original pace needs at least 260 * 3 = 780 ticks on top of the two waits; the fast pace
    // may use 10.
    EXPECT_LE(fastTicks, 2 * kSequenceWaitTicks + 10);
}

TEST_F(LoaderTest, AFrameHeldForItsGapGoesOutOnTheSecondTickWithoutTheDriver)
{
    writeSet({{"DI.HEX", hexText(patternBytes(600))}});
    keepOnly({1});
    scanAndSelect();
    // goFast() is not used here: driveFast stays false, so nothing happens between ticks but what
    // the test calls itself.
    loader.setUploadPace(UploadPace::Fast);
    loader.StartUpload();
    // Stops once the open is out and its answer not yet taken. The reaction on the next line takes
    // it and leaves the erase frame held.
    ASSERT_TRUE(tickUntil([&] { return loader.listening(); }));
    ASSERT_TRUE(loader.LoaderReact());  // the open's answer, all of it
    ASSERT_TRUE(loader.frameHeld());
    const std::size_t sent = port.frames().size();
    tick();
    EXPECT_EQ(port.frames().size(), sent) << "the first tick may come within the gap";
    tick();
    ASSERT_EQ(port.frames().size(), sent + 1);
    EXPECT_EQ(port.frames().back(), withCheck({2, 2, 0x00, 0xFF}));
    EXPECT_FALSE(loader.frameHeld());
}

// A node that cannot keep up (deaf right after each answer, like the
// simulator's `loader slow`) misses its second fast frame: one resend, then
// a second silence, and it is programmed again from the start at the
// original pace, which it follows.
TEST_F(LoaderTest, ASlowNodeIsProgrammedAgainAtTheOriginalPace)
{
    const Bytes data = patternBytes(2000, 3);
    writeSet({{"DI.HEX", hexText(data)}});
    keepOnly({1});
    scanAndSelect();
    int answeredIn = -1;
    port.setResponder([&](const Bytes& frame) -> std::optional<Bytes> {
        // Once the node has answered in a tick, it ignores further frames until the next one. So
        // the open is answered, the erase sent in the same tick is lost, its resend is answered,
        // and the start address sent right after that is lost: the second silence, which brings
        // the fallback.
        if (frame[0] != kCodeScan && answeredIn == tickStarted) return std::nullopt;
        auto answer = network.answer(frame);
        // tickStarted is the same during a tick and in the settling after it. tickCount changes
        // between the two, so with it the node would not be deaf to the first fast frame.
        if (answer) answeredIn = tickStarted;
        return answer;
    });
    goFast();
    EXPECT_TRUE(runUpload());
    const auto& shown = uploadLog.beforeClear();
    EXPECT_EQ(network.node(1)->flash, flashWith(data));
    EXPECT_EQ(loader.nodeSlots()[0].result, NodeResult::Programmed);
    EXPECT_EQ(uploadLog.count("No Response... Trying Again."), 1u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), fastFallbackText(1)), 1);
    EXPECT_EQ(fastFallbackText(1),
              " >> Fast upload failed: Display I/O is programmed again from the start at the original pace.");
    EXPECT_TRUE(inOrder(shown, {" >> Link with Display I/O Open.", " >> Erasing of Display I/O Done.", fastFallbackText(1),
                                " << Attempting to Open Link to Display I/O...", " >> Link with Display I/O Open.",
                                " >> Erasing of Display I/O Done.", " >> Flash Start Address Accepted.",
                                "PROGRAM UPLOAD TO DRYER COMPLETE."}));
    EXPECT_FALSE(uploadLog.saw("PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."));
    EXPECT_EQ(framesToNode(kCodeLink, 1), 3u) << "opened, opened again after the fallback, closed";
}

// A node given up at the fast pace gets a second chance at the original
// pace, with its own count of refusals; only then is it given up for good.
class LoaderFastRefusalTest : public LoaderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoaderFastRefusalTest, ANodeGivenUpFastIsTriedAgainAtTheOriginalPace)
{
    const RefusalCase c = GetParam();
    writeSet({{"DI.HEX", hexText(patternBytes(500, 1))}, {"FH.HEX", hexText(patternBytes(500, 2))}});
    keepOnly({1, 2});
    scanAndSelect();
    sim("loader refuse erase " + std::to_string(c.refusals));
    goFast();
    const bool closed = runUpload();
    const auto& shown = shownLog(closed);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), fastFallbackText(1)), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."), c.givenUp ? 1 : 0);
    // Seven refusals end the try at the fast pace. With 7 in all, the eighth erase is accepted at
    // the original pace; with 14, seven more are refused there and the node is given up.
    // framesToNode() adds up both openings of node 1.
    EXPECT_EQ(framesToNode(kCodeErase, 1), c.givenUp ? 14u : 8u);
    EXPECT_EQ(loader.nodeSlots()[0].result, c.givenUp ? NodeResult::GivenUp : NodeResult::Programmed);
    EXPECT_EQ(loader.nodeSlots()[1].result, NodeResult::Programmed);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), fastFallbackText(2)), 0) << "the next node starts fast again";
    EXPECT_EQ(network.node(2)->flash, flashWith(patternBytes(500, 2)));
}

// 7 uses up the fast try alone, 14 both tries. Neither leaves a refusal for node 2, which must
// therefore get through without a fallback.
INSTANTIATE_TEST_SUITE_P(SevenAndFourteen, LoaderFastRefusalTest,
                         ::testing::Values(RefusalCase {7, false}, RefusalCase {14, true}));
