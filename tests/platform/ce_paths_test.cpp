/*
 * Checks how backslash paths are turned into host paths under two folders, one per volume, and
 * which paths are refused with an empty result. The temporary folders stand for the volumes, so
 * the outcome depends on what each test has created in them.
 */
#include "platform/ce_paths.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using pelarin::platform::CePaths;
namespace fs = std::filesystem;

TEST(CePaths, MapsBothVolumesMatchingExistingComponentsWithoutCase)
{
    pelarin::test::TempDir disk, usb;
    fs::create_directories(disk / "DataLog");
    std::ofstream(disk / "DataLog" / "LongTermDataLog.dat") << "x";
    CePaths paths(disk.path(), usb.path());

    // A component that exists takes its spelling from the disk, so datalog finds DataLog;
    // NewFolder does not exist and keeps the spelling it was given.
    struct Case {
        const char* ce;
        fs::path expected;
    } cases[] = {
        {"\\Hard Disk\\DataLog\\LongTermDataLog.dat", disk / "DataLog" / "LongTermDataLog.dat"},
        {"\\hard disk\\datalog\\LONGTERMDATALOG.DAT", disk / "DataLog" / "LongTermDataLog.dat"},
        {"\\HARD DISK2\\DryerShutdownHistory.txt", usb / "DryerShutdownHistory.txt"},
        {"\\Hard Disk\\NewFolder\\new.txt", disk / "NewFolder" / "new.txt"},
        {"\\Hard Disk", disk.path()},
    };
    for (const auto& c : cases) {
        const auto mapped = paths.map(c.ce);
        ASSERT_TRUE(mapped) << c.ce;
        EXPECT_EQ(*mapped, c.expected) << c.ce;
    }
}

TEST(CePaths, RefusesPathsOutsideTheVolumes)
{
    CePaths paths("/tmp/disk", "/tmp/usb");
    // The ".." would climb out of the disk folder, and "Hard Disk3" must not pass just because it
    // begins with "Hard Disk".
    for (const char* ce : {"\\windows\\explorer.exe", "", "\\Hard Disk\\..\\etc\\passwd", "\\Hard Disk3\\x"})
        EXPECT_FALSE(paths.map(ce)) << ce;
}

TEST(CePaths, UsbDriveIsPresentWhileItsFolderExists)
{
    pelarin::test::TempDir root;
    CePaths paths(root / "disk", root / "usb");
    EXPECT_FALSE(paths.usbPresent());
    fs::create_directories(root / "usb");
    // The same object now answers differently, so the folder has to be looked up at each call and
    // not once at construction.
    EXPECT_TRUE(paths.usbPresent());
}
