// The loader engine against the real dryer-sim over a pseudo-terminal.

#include "bootloader/loader.h"
#include "child_process.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace pelarin::bootloader;
using namespace pelarin::test;
using namespace std::chrono_literals;

namespace {

// Both the folder SetUp fills below the disk and the name given to SelectProgramSet; the two have
// to match.
constexpr const char* kSet = "VAV_IROVO_D042";

struct HexSpec {
    const char* file;
    Bytes data;
    // Address of the first data byte in the file, not an offset into `data`.
    std::uint16_t base;
    std::size_t perRecord;
};

// Runs the loader with a real serial port against a dryer-sim child process that has its own
// default nodes. The helpers use fatal assertions, which end the helper but not the test that
// called it.
class LoaderEndToEnd : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it, and so that the folder is removed
    // last, after the child process has gone.
    TempDir dir;
    std::filesystem::path disk = dir / "disk";
    std::filesystem::path flashDir = dir / "flash";
    std::filesystem::path link = dir / "tty";
    RecordingLog scanList;
    RecordingLog uploadLog;
    SerialLoaderPort port;
    // Stands after the port and both logs, so it is destroyed before the things it works with.
    Loader loader {pelarin::platform::CePaths(disk, {}), scanList, uploadLog};
    std::unique_ptr<ChildProcess> sim;

    // The sizes differ, so a file sent to the wrong node shows up in its flash. None is a multiple
    // of 256, which leaves a last block that is only partly data: 3000 is 11 blocks and 184 bytes.
    const std::vector<HexSpec> hexFiles {
        {"DI.HEX", patternBytes(3000, 1), 0, 16},
        {"FH.HEX", patternBytes(5000, 2), 0, 32},
        {"MI.HEX", patternBytes(1200, 3), 0x0100, 16},  // erased flash before its data
        {"MC.HEX", patternBytes(20000, 4), 0, 16},
    };

    void SetUp() override
    {
        std::filesystem::create_directories(flashDir);
        for (const auto& h : hexFiles) writeFile(disk / kSet / h.file, hexText(h.data, h.base, h.perRecord));
        // Each program's text holds its own name, so a copy under the wrong name is noticed.
        for (const char* program : {"Dryer.exe", "StartDryer.exe", "PelarinDryer.exe"})
            writeFile(disk / kSet / program, std::string("program ") + program);
        // Without pacing the simulator does not hold bytes back to the line rate, which keeps
        // these runs short.
        sim = std::make_unique<ChildProcess>(
            "dryer-sim", std::vector<std::string> {"--link", link.string(), "--no-pacing", "--flash-dir", flashDir.string()});
        // The port can be opened once the simulator has its pseudo-terminal and link. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(sim->waitForLine("dryer-sim: listening on /dev/pts/", 10s)) << sim->output();
        ASSERT_TRUE(port.open(link.string()));
        loader.attachPort(&port);
    }

    void simCommand(const std::string& line, const std::string& reply)
    {
        sim->writeStdin(line + "\n");
        // Waiting for the reply makes sure the command is in force before the loader sends its
        // next frame.
        ASSERT_TRUE(sim->waitForLine(reply, 10s)) << sim->output();
    }

    // Ticks as fast as the answers come: while an answer is awaited, the
    // tick waits (in real time, generously) for its first bytes, so the tick
    // counts of the loader's time-outs never run out on a slow machine.
    bool drive(const std::function<bool()>& done, std::chrono::seconds limit = 120s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Once the first bytes are there, 2 ms let the rest of the answer come in. After 5 s
            // without any, the tick runs all the same, so a silent node still uses up the loader's
            // time-out.
            if (loader.awaitingAnswer() && port.waitReadable(5000)) std::this_thread::sleep_for(2ms);
            loader.LoaderTick();
        }
        return true;
    }

    // True when the run ended cleanly (the dialog is to close by itself).
    bool scanSelectAndUpload()
    {
        loader.BeginScan();
        EXPECT_TRUE(drive([&] { return loader.scanResultArrived(); }));
        loader.EndScan();
        loader.SelectProgramSet(kSet);
        EXPECT_TRUE(loader.missingFileWarnings().empty());
        loader.StartUpload();
        bool closing = false;
        EXPECT_TRUE(drive([&] {
            // Once seen, the request is remembered and not asked for again, as taking it may clear
            // it.
            closing = closing || loader.takeUploadDialogClose();
            return closing || !loader.uploadRunning();
        }));
        // The request to close can come a few ticks after the upload has stopped. A run that
        // failed makes none, and the result stays false.
        for (int i = 0; i < 5 && !closing; ++i) {
            loader.LoaderTick();
            closing = loader.takeUploadDialogClose();
        }
        return closing;
    }

    // The converted file as the node's flash should hold it.
    Bytes expectedFlash(const char* file)
    {
        // Uses the loader's own conversion, so a mistake in that would not show here; these tests
        // judge what happens between the file and the flash.
        HexImage image;
        EXPECT_TRUE(LoadHexFile(disk / kSet / file, image).converted());
        Bytes flash(image.bytes.begin(), image.bytes.end());
        flash.resize(65536, 0xFF);
        return flash;
    }
};

}  // namespace

TEST_F(LoaderEndToEnd, UploadsAProgramSetToTheSimulatedNetwork)
{
    EXPECT_TRUE(scanSelectAndUpload());
    EXPECT_EQ(std::count(scanList.history().begin(), scanList.history().end(),
                         "0.02 .... 1.05 ........ 01 .......... FAN/HEATER ......... NOTHING TO REPORT"),
              1);
    // One Display I/O, three Fan/Heaters, Main I/O and Moisture Control; the three Fan/Heaters all
    // get FH.HEX.
    EXPECT_EQ(loader.uploadNodeNames().size(), 6u);

    simCommand("flash dump all", "ok flash dumped 6");
    const std::pair<const char*, const char*> nodes[] = {
        {"node-01.bin", "DI.HEX"}, {"node-02.bin", "FH.HEX"}, {"node-03.bin", "FH.HEX"},
        {"node-04.bin", "FH.HEX"}, {"node-14.bin", "MI.HEX"}, {"node-15.bin", "MC.HEX"},
    };
    for (const auto& [dump, file] : nodes) {
        SCOPED_TRACE(dump);
        const Bytes flash = readBinary(flashDir / dump);
        ASSERT_EQ(flash.size(), 65536u);
        EXPECT_TRUE(flash == expectedFlash(file));
    }
    for (const char* program : {"Dryer.exe", "StartDryer.exe", "PelarinDryer.exe"}) {
        const Bytes copied = readBinary(disk / program);
        EXPECT_EQ(std::string(copied.begin(), copied.end()), std::string("program ") + program);
    }
    EXPECT_TRUE(uploadLog.saw("PROGRAM UPLOAD TO DRYER COMPLETE."));
    // A retry could still end in a complete upload, so the log must also show that none was
    // needed.
    EXPECT_EQ(uploadLog.count("No Response From Display I/O."), 0u);
    EXPECT_EQ(uploadLog.count("No Response... Trying Again."), 0u);
    EXPECT_FALSE(loader.takeMessage());
}

TEST_F(LoaderEndToEnd, ANodeThatKeepsRefusingIsGivenUpAndKeepsItsFlash)
{
    // The flash as it was before the upload. Equality with it afterwards shows that the refused
    // node was neither erased nor written.
    simCommand("flash dump 1 before.bin", "ok flash dump 1");
    // Seven refusals outlast the loader's attempts, so it gives the node up instead of succeeding
    // late.
    simCommand("loader refuse erase 7", "ok refuse erase 7");
    EXPECT_FALSE(scanSelectAndUpload());

    simCommand("flash dump all", "ok flash dumped 6");
    EXPECT_EQ(readBinary(flashDir / "node-01.bin"), readBinary(flashDir / "before.bin"));
    // The node after the failed one is still programmed in full.
    EXPECT_TRUE(readBinary(flashDir / "node-15.bin") == expectedFlash("MC.HEX"));
    EXPECT_EQ(uploadLog.count("PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE."), 1u);
    EXPECT_FALSE(uploadLog.saw("PROGRAM UPLOAD TO DRYER COMPLETE."));
    const auto& lines = uploadLog.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O.");
    EXPECT_EQ(lines.back(), "Display I/O MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.");
}

TEST(LoaderOpenPort, OpensTheDeviceOrSaysItCannot)
{
    TempDir dir;
    RecordingLog scanList, uploadLog;
    Loader loader {pelarin::platform::CePaths(dir.path(), {}), scanList, uploadLog};
    EXPECT_FALSE(loader.LoaderOpenPort((dir / "no-such-device").string()));

    ChildProcess sim("dryer-sim", {"--link", (dir / "tty").string(), "--no-pacing"});
    ASSERT_TRUE(sim.waitForLine("listening on", 10s)) << sim.output();
    ASSERT_TRUE(loader.LoaderOpenPort((dir / "tty").string()));
    loader.BeginScan();
    // At most 200 ticks of 50 ms, so a missing answer fails the test after about 10 s.
    for (int i = 0; i < 200 && !loader.scanResultArrived(); ++i) {
        loader.LoaderTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMilliseconds));
    }
    // Real 50 ms ticks; the answer comes within a few of them.
    EXPECT_TRUE(loader.scanResultArrived());
    EXPECT_TRUE(loader.nodeSlots()[0].present);
}
