// The installer end to end: the demo USB drive (made by make-demo-usb) copied
// to a disk folder through the real screens, then BOOTLOADER starting the
// BootLoader that was installed, with the folders passed on. And the program
// itself on its command line.

#include "child_process.h"
#include "installer/ui/installer_app.h"
#include "installer/ui/installer_dialogs.h"
#include "installer/ui/installer_ids.h"
#include "qt_app_fixture.h"
#include "set_fixture.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelarin;
using namespace pelarin::installer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kNewest = "VAV_IROVO_D102";

// What the disk must hold after installing `set`: its top-level files in its
// folder, and the loader, system files, help pictures and manuals in theirs.
std::map<std::string, std::string> installedTree(const fs::path& set)
{
    std::map<std::string, std::string> expected;
    for (const auto& [rel, content] : test::treeOf(set)) {
        if (rel.find('/') == std::string::npos) expected[set.filename().string() + "/" + rel] = content;
        else if (rel.starts_with("SystemFiles/")) expected[rel.substr(std::string("SystemFiles/").size())] = content;
        else expected[rel] = content;  // WarningBitmaps/..., Manuals/...
    }
    expected["BootLoader.exe"] = test::readFile(set / "BootLoader.exe");
    return expected;
}

}  // namespace

TEST(InstallerEndToEnd, TheDemoDriveIsInstalledAndBootLoaderStartsWithTheFoldersPassedOn)
{
    test::qtApp();
    test::TempDir dir;
    ProgramOptions options;
    options.disk = dir / "Hard Disk";
    options.usb = dir / "usb stick";
    options.config = dir / "config";
    options.port = "/dev/ttyDRYER";
    fs::create_directories(options.disk);

    test::ChildProcess maker("make-demo-usb", {"--usb", options.usb.string(), "--bin", "/nonexistent"});
    ASSERT_EQ(maker.wait(60s), 0) << maker.output();
    // The installed BootLoader records how it was started.
    const fs::path record = dir / "bootloader-started.txt";
    test::writeFile(options.usb / kNewest / "BootLoader.exe",
                    "#!/bin/sh\n{ echo \"args=$#:$*\"; echo \"disk=$PELARIN_DISK\"; echo \"usb=$PELARIN_USB\";\n"
                    "  echo \"config=$PELARIN_CONFIG\"; echo \"port=$PELARIN_PORT\"; } > '" + record.string() +
                        ".tmp'\nmv '" + record.string() + ".tmp' '" + record.string() + "'\n");

    ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::Yes; });
    InstallerSettings settings;
    settings.copyPause = 0ms;
    InstallerApp app(options, settings);
    app.start(true);

    // COPY FROM USB, Yes to the most recent set; OK once the copy is done.
    QStringList log;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
        const auto running = ui::PanelDialog::running();
        auto* copy = running.isEmpty() ? nullptr : dynamic_cast<CopyDialog*>(running.back());
        auto* ok = copy ? ui::findControlAs<QAbstractButton>(copy, kCopyOk) : nullptr;
        if (!ok || !ok->isEnabled()) return;
        log = copy->lines();
        ok->click();
    });
    driver.start(10);
    app.window()->button(kCopyFromUsbButton)->click();
    driver.stop();

    ASSERT_FALSE(ui::askedMessageBoxes().empty());
    EXPECT_NE(ui::askedMessageBoxes()[0].text.indexOf("MOST RECENT PROGRAM FOUND: VAV_IROVO_D102"), -1);
    EXPECT_TRUE(log.contains("       Dryer program transfer is complete.  PRESS OK."));
    EXPECT_EQ(test::treeOf(options.disk), installedTree(options.usb / kNewest));

    app.window()->button(kBootLoaderButton)->click();
    EXPECT_TRUE(app.ended());
    for (int i = 0; i < 500 && !fs::exists(record); ++i) test::pump(10);
    EXPECT_EQ(test::readFile(record), "args=0:\ndisk=" + options.disk.string() + "\nusb=" + options.usb.string() +
                                          "\nconfig=" + options.config.string() + "\nport=/dev/ttyDRYER\n");
    ui::setMessageBoxResponder({});
}

TEST(InstallerEndToEnd, TheProgramTakesTheSharedOptions)
{
    test::ChildProcess version("CopyPelarinFiles", {"--version"});
    EXPECT_EQ(version.wait(30s), 0);
    EXPECT_EQ(version.output().rfind("CopyPelarinFiles ", 0), 0u) << version.output();

    test::ChildProcess help("CopyPelarinFiles", {"--help"});
    EXPECT_EQ(help.wait(30s), 0);
    EXPECT_NE(help.output().find("--file-manager CMD"), std::string::npos);

    test::ChildProcess bad("CopyPelarinFiles", {"--no-such-option"});
    EXPECT_EQ(bad.wait(30s), 2);
    EXPECT_EQ(bad.output(), "CopyPelarinFiles: unknown option '--no-such-option' (see --help)\n");

    test::TempDir dir;
    test::writeFile(dir / "a file", "not a folder");
    test::ChildProcess unusable("CopyPelarinFiles", {"--disk", (dir / "a file").string()});
    EXPECT_EQ(unusable.wait(30s), 2);
    EXPECT_NE(unusable.output().find("is not a writable folder"), std::string::npos) << unusable.output();
}
