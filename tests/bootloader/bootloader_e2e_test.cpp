// BootLoader's screens in this process (offscreen) with their real 50 ms
// timer and the fast pace's port watch, the loader on a dryer-sim child over
// a pseudo-terminal at the line rate both ways, a program set written by
// make-demo-set with HEX files as binutils' objcopy writes them. These wait
// in real time: the line rate, the two-second waits between nodes and the
// hand-over are the point.

#include "bootloader/hex_file.h"
#include "bootloader/ui/bootloader_app.h"
#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_window.h"
#include "bootloader/ui/upload_dialog.h"
#include "child_process.h"
#include "loader_test_support.h"
#include "loader_ui_support.h"
#include "qt_app_fixture.h"
#include "temp_dir.h"
#include "ui/message_box.h"

#include <QElapsedTimer>
#include <cctype>
#include <map>
#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::bootloader;
using namespace pelarin::bootloader::ui;
using namespace std::chrono_literals;
using pelarin::test::click;
using pelarin::test::listLines;
using pelarin::test::ModalDriver;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSet = "VAV_IROVO_D100";

class BootLoaderOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        pelarin::ui::setMessageBoxResponder([](const pelarin::ui::MessageBoxRequest&) { return pelarin::ui::Answer::Ok; });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        options.port = (dir / "tty").string();
        fs::create_directories(options.disk);
        fs::create_directories(dir / "flash");
        // Display I/O, one Fan/Heater, Main I/O, Moisture Control.
        test::writeFile(dir / "nodes.txt", "1 di 2 105\n2 fh 2 105\n14 mi 2 105\n15 mc 2 105\n");
    }
    void TearDown() override
    {
        app.reset();
        pelarin::ui::setMessageBoxResponder({});
    }

    void makeSet(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args {"--disk", options.disk.string(), "--set", kSet, "--size", "1300"};
        args.insert(args.end(), extra.begin(), extra.end());
        test::ChildProcess tool("make-demo-set", args);
        ASSERT_EQ(tool.wait(10s), 0) << tool.output();
        fs::create_directories(dir / "objcopy");
        // The set's launcher: records what it was started with. Written
        // without its run bit, which the copy to the disk must give it.
        const fs::path launcher = options.disk / kSet / "StartDryer.exe";
        test::writeFile(launcher, "#!/bin/sh\nout=\"" + (dir / "launched.txt").string() + "\"\n"
                                  "{ echo \"args:$#\"; env | grep -E '^PELARIN_(DISK|USB|PORT|CONFIG)=' | sort; } > \"$out.tmp\"\n"
                                  "mv \"$out.tmp\" \"$out\"\n");
        fs::permissions(launcher, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    }

    void startAll()
    {
        sim = std::make_unique<test::ChildProcess>(
            "dryer-sim", std::vector<std::string> {"--link", options.port, "--nodes", (dir / "nodes.txt").string(),
                                                   "--flash-dir", (dir / "flash").string()});
        ASSERT_TRUE(sim->waitForLine("listening", 10s)) << sim->output();
        app = std::make_unique<BootLoaderApp>(options);
        app->setQuit([this] { ++quits; });
        app->start({true, true, false});
    }

    void command(const std::string& line, const std::string& reply)
    {
        sim->writeStdin(line + "\n");
        ASSERT_TRUE(sim->waitForLine(reply, 10s)) << line << ": " << sim->output();
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeout.count()) test::pump(10);
        return done();
    }

    QWidget* main() const { return app->mainWindow(); }

    void scanAndChoose()
    {
        ModalDriver({[this](pelarin::ui::PanelDialog* d) {
            ASSERT_TRUE(runUntil([&] { return app->loader().scanResultArrived(); }, 10s));
            test::pump(60);  // a tick to show it
            const QStringList lines = listLines(d, kScanList);
            EXPECT_TRUE(lines.contains("0.02 .... 1.05 ........ 01 .......... FAN/HEATER ......... NOTHING TO REPORT"));
            EXPECT_TRUE(lines.contains("0.02 .... 1.05 ........ NA .......... MOISTURE CON ..... NOTHING TO REPORT"));
            EXPECT_FALSE(lines.filter("incomplete").size());
            click(d, kScanExit);
        }}).run([&] { click(main(), kScanNetwork); });
        ModalDriver({[](pelarin::ui::PanelDialog* d) { click(d, kAcceptExit); }}).run([&] { click(main(), kSelectProgram); });
        ASSERT_EQ(app->session().chosenSet(), kSet);
    }

    // START UPLOAD through the upload dialog; the last lines of its log and
    // whether it closed by itself.
    std::pair<QStringList, bool> upload(int warningDialogs = 0)
    {
        QStringList lines;
        bool closedByItself = false;
        std::vector<ModalDriver::Step> steps(static_cast<std::size_t>(warningDialogs), [](pelarin::ui::PanelDialog* d) {
            click(d, kWarningOk);
        });
        steps.push_back([&](pelarin::ui::PanelDialog* d) {
            click(d, kUploadStart);
            // What the log showed last before a clean run's last tick clears
            // it and closes the dialog (whose run ends once this step returns).
            const auto shown = [&] {
                if (const QStringList now = app->uploadDialog()->log().shown(); !now.isEmpty()) lines = now;
            };
            EXPECT_TRUE(runUntil([&] { return shown(), !app->loader().uploadRunning(); }, 120s));
            closedByItself = runUntil([&] { return shown(), app->uploadLog().lines().empty(); }, 1s);
            if (!closedByItself) click(d, kUploadExit);
        });
        ModalDriver(steps).run([&] { click(main(), kStartUpload); });
        return {lines, closedByItself};
    }

    // The set's firmware as toolchains leave it: objcopy's files with start
    // address records (03, 05), a leading 04 record, lower-case digits, data
    // from 0x0100; where each file's lowest data byte is.
    void objcopyFirmware()
    {
        const fs::path scratch = dir / "objcopy";
        fs::create_directories(scratch);
        const auto write = [&](const char* file, const std::string& text) {
            if (!fs::exists(options.disk / kSet / file)) return;  // left out of the set
            ASSERT_FALSE(text.empty()) << "objcopy (binutils) did not write " << file;
            test::writeFile(options.disk / kSet / file, text);
        };
        write("DI.HEX", test::objcopyHex(test::patternBytes(3000, 1), 0, scratch, {"--set-start", "0x0100"}));
        std::string fh = test::objcopyHex(test::patternBytes(1500, 2), 0, scratch, {"--set-start", "0"});
        for (char& c : fh) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        write("FH.HEX", fh);
        write("MI.HEX", test::objcopyHex(test::patternBytes(1200, 3), 0x100, scratch, {"--set-start", "0x12345678"}));
        write("MC.HEX", ":020000040000FA\r\n" + test::objcopyHex(test::patternBytes(2100, 4), 0, scratch));
        lowest = {{"DI.HEX", 0}, {"FH.HEX", 0}, {"MI.HEX", 0x100}, {"MC.HEX", 0}};
    }

    // The flash a node must hold: what objcopy reads from the file, at the
    // file's lowest address, erased flash around it.
    test::Bytes expectedFlash(const char* file)
    {
        const test::Bytes reading = test::objcopyReading(test::readText(options.disk / kSet / file), dir / "objcopy");
        EXPECT_FALSE(reading.empty()) << "objcopy (binutils) did not read " << file;
        test::Bytes flash(65536, 0xFF);
        const std::size_t at = lowest.count(file) ? lowest.at(file) : 0;
        std::copy(reading.begin(), reading.end(), flash.begin() + static_cast<std::ptrdiff_t>(at));
        return flash;
    }

    std::map<std::string, std::size_t> lowest;

    test::TempDir dir;
    platform::ProgramOptions options;
    std::unique_ptr<test::ChildProcess> sim;
    std::unique_ptr<BootLoaderApp> app;
    int quits = 0;
};

}  // namespace

TEST_F(BootLoaderOnSim, UploadsAGeneratedSetAndHandsOverToTheDryer)
{
    makeSet();
    objcopyFirmware();
    startAll();
    ASSERT_EQ(app->loader().uploadPace(), UploadPace::Fast);
    scanAndChoose();
    const auto [lines, closed] = upload();
    EXPECT_TRUE(closed);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "PROGRAM UPLOAD TO DRYER COMPLETE.");
    EXPECT_FALSE(lines.contains("No Response From Display I/O."));
    EXPECT_FALSE(lines.contains("No Response... Trying Again."));
    EXPECT_TRUE(lines.filter("Fast upload failed").isEmpty());

    command("flash dump all", "ok flash dumped 4");
    for (const auto& [dump, file] : {std::pair {"node-01.bin", "DI.HEX"}, std::pair {"node-02.bin", "FH.HEX"},
                                     std::pair {"node-14.bin", "MI.HEX"}, std::pair {"node-15.bin", "MC.HEX"}}) {
        SCOPED_TRACE(dump);
        EXPECT_TRUE(test::readBinary(dir / "flash" / dump) == expectedFlash(file));
    }
    for (const char* program : {"Dryer.exe", "StartDryer.exe", "PelarinDryer.exe"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(test::readBinary(options.disk / program), test::readBinary(options.disk / kSet / program));
        EXPECT_NE(fs::status(options.disk / program).permissions() & fs::perms::owner_exec, fs::perms::none);
    }

    // EXIT TO DRYER: the disk's launcher starts with the folders passed on.
    click(main(), kExitToDryer);
    ASSERT_TRUE(runUntil([&] { return quits > 0; }, 6s));
    ASSERT_TRUE(runUntil([&] { return fs::exists(dir / "launched.txt"); }, 5s));
    std::ifstream in(dir / "launched.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "args:0\nPELARIN_CONFIG=" + options.config.string() + "\nPELARIN_DISK=" + options.disk.string() +
                        "\nPELARIN_PORT=" + options.port + "\nPELARIN_USB=" + options.usb.string() + "\n");
    EXPECT_TRUE(pelarin::ui::askedMessageBoxes().empty());
}

TEST_F(BootLoaderOnSim, ANodeThatRefusesItsEraseIsNamedAndTheProgramsStay)
{
    makeSet();
    objcopyFirmware();
    startAll();
    command("flash dump 1 before.bin", "ok flash dump 1");
    // Refused at the fast pace, then at the original pace.
    command("loader refuse erase 14", "ok refuse erase 14");
    scanAndChoose();
    const auto [lines, closed] = upload();
    EXPECT_FALSE(closed);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.contains(QString::fromStdString(fastFallbackText(1))));
    EXPECT_EQ(lines[lines.size() - 2], "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Display I/O.");
    EXPECT_EQ(lines.back(), "Display I/O MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.");
    EXPECT_TRUE(lines.contains("Dryer.exe, PelarinDryer.exe, StartDryer.exe NOT copied to Hard Disk."));
    command("flash dump all", "ok flash dumped 4");
    EXPECT_EQ(test::readBinary(dir / "flash" / "node-01.bin"), test::readBinary(dir / "flash" / "before.bin"));
    EXPECT_TRUE(test::readBinary(dir / "flash" / "node-15.bin") == expectedFlash("MC.HEX"));
    EXPECT_FALSE(fs::exists(options.disk / "StartDryer.exe"));
}

TEST_F(BootLoaderOnSim, AMissingHexFileIsWarnedAboutAndItsNodeNamed)
{
    makeSet({"--omit", "MC.HEX"});
    objcopyFirmware();
    startAll();
    scanAndChoose();
    const auto [lines, closed] = upload(1);
    EXPECT_FALSE(closed);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: Moisture Control.");
    command("flash dump all", "ok flash dumped 4");
    EXPECT_TRUE(test::readBinary(dir / "flash" / "node-14.bin") == expectedFlash("MI.HEX"));
    EXPECT_FALSE(fs::exists(options.disk / "PelarinDryer.exe"));
}

// A Fan/Heater that stays deaf for 40 ms after each answer cannot follow the
// fast pace: it is programmed again at the original pace, and the log says so.
TEST_F(BootLoaderOnSim, ASlowNodeIsProgrammedAtTheOriginalPace)
{
    makeSet();
    objcopyFirmware();
    startAll();
    command("loader slow 2", "ok loader slow 2");
    scanAndChoose();
    const auto [lines, closed] = upload();
    EXPECT_TRUE(closed);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "PROGRAM UPLOAD TO DRYER COMPLETE.");
    EXPECT_EQ(lines.count(QString::fromStdString(fastFallbackText(2))), 1);
    EXPECT_EQ(lines.filter("Fast upload failed").size(), 1) << "the other nodes keep the fast pace";
    command("flash dump all", "ok flash dumped 4");
    for (const auto& [dump, file] : {std::pair {"node-01.bin", "DI.HEX"}, std::pair {"node-02.bin", "FH.HEX"},
                                     std::pair {"node-14.bin", "MI.HEX"}, std::pair {"node-15.bin", "MC.HEX"}}) {
        SCOPED_TRACE(dump);
        EXPECT_TRUE(test::readBinary(dir / "flash" / dump) == expectedFlash(file));
    }
}
