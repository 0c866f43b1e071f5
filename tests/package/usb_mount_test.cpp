// pelarin-usb, the USB drive's mount helper, from the source tree, with the
// system's mount tools replaced by stand-ins that record what they are asked
// (a real FAT file system cannot be mounted everywhere the tests run).

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using pelarin::test::TempDir;

const char* const kFakes[][2] = {
    {"blkid", "echo \"$FAKE_FSTYPE\"\n"},
    {"id", "case $1 in -u) echo 4242 ;; -g) echo 4243 ;; esac\n"},
    {"mountpoint", "[ -f \"$2/.mounted\" ]\n"},
    {"findmnt", "[ -f \"$4/.mounted\" ] && cat \"$4/.mounted\"\n"},
    {"mount", "echo \"mount $*\" >> \"$FAKE_LOG\"\n[ \"${FAKE_MOUNT_FAILS:-}\" = 1 ] && exit 32\n"
              "eval dir=\\${$#}; eval dev=\\${$(($# - 1))}\necho \"$dev\" > \"$dir/.mounted\"\n"},
    {"umount", "echo \"umount $*\" >> \"$FAKE_LOG\"\neval dir=\\${$#}\nrm -f \"$dir/.mounted\"\n"},
};

// Each test gets a new fixture and with it its own log and mount state; the calls within one test
// share them, like successive events on one machine.
class UsbMount : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir_ / "bin");
        for (const auto& [name, body] : kFakes) {
            const auto path = dir_ / "bin" / name;
            std::ofstream(path) << "#!/bin/sh\n" << body;
            ::chmod(path.c_str(), 0755);
        }
    }

    // Runs pelarin-usb; its exit code, and its output in `out`.
    int usb(const std::string& action, const std::string& name, const std::string& fstype = "vfat",
            bool mountFails = false)
    {
        const std::string command = "env PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin PELARIN_USB_WHERE=" +
                                    where().string() + " PELARIN_USB_LOCK_DIR=" + dir_.path().string() +
                                    " FAKE_LOG=" + (dir_ / "log").string() + " FAKE_FSTYPE=" + fstype +
                                    " FAKE_MOUNT_FAILS=" + (mountFails ? "1" : "0") + " sh " PELARIN_SOURCE_DIR
                                    "/packaging/panel/pelarin-usb " + action + " '" + name + "' 2>&1";
        // Holds the output of the latest call only, whereas the log grows over the whole test.
        out.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // SetUp does not create this folder: the helper has to make it when mounting and remove it
    // afterwards.
    fs::path where() const { return dir_ / "usb0"; }

    std::string log() const
    {
        std::ifstream in(dir_ / "log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir dir_;
    std::string out;
};

TEST_F(UsbMount, MountsTheFirstDriveSynchronouslyForThePanelAndLetsGoOfIt)
{
    ASSERT_EQ(usb("mount", "sdb1"), 0) << out;
    EXPECT_EQ(log(), "mount -t vfat -o nosuid,nodev,noexec,sync,uid=4242,gid=4243,umask=0077,flush,utf8 /dev/sdb1 " +
                         where().string() + "\n");
    EXPECT_TRUE(fs::is_directory(where()));

    // A second drive beside it is left alone, and its removal does not
    // touch the first.
    ASSERT_EQ(usb("mount", "sdc1"), 0);
    EXPECT_NE(out.find("/dev/sdb1 is already mounted"), std::string::npos) << out;
    ASSERT_EQ(usb("unmount", "sdc1"), 0);
    // The helper has to compare the device it is given with the mounted one: sdc1 is not sdb1, so
    // umount must not be called.
    EXPECT_EQ(log().find("umount"), std::string::npos) << log();
    EXPECT_TRUE(fs::exists(where() / ".mounted"));

    // The first one pulled: unmounted, and the folder gone ("no drive").
    ASSERT_EQ(usb("unmount", "sdb1"), 0) << out;
    EXPECT_NE(log().find("umount " + where().string()), std::string::npos) << log();
    EXPECT_FALSE(fs::exists(where()));
}

TEST_F(UsbMount, TakesExfatWithoutFatOptions)
{
    ASSERT_EQ(usb("mount", "sdb1", "exfat"), 0) << out;
    // flush and utf8, which vfat gets, must be absent here.
    EXPECT_EQ(log(), "mount -t exfat -o nosuid,nodev,noexec,sync,uid=4242,gid=4243,umask=0077 /dev/sdb1 " +
                         where().string() + "\n");
}

TEST_F(UsbMount, LeavesOtherFileSystemsAndFailuresUnmounted)
{
    // An unsuitable file system is not an error: the helper exits with 0 and a message, and does
    // not call mount.
    for (const char* type : {"ntfs", "ext4", ""}) {
        EXPECT_EQ(usb("mount", "sdb1", type), 0) << type;
        EXPECT_NE(out.find("not a FAT or exFAT file system"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(where())) << type;
    }
    EXPECT_EQ(log(), "");
    EXPECT_EQ(usb("mount", "sdb1", "vfat", true), 1);
    EXPECT_NE(out.find("could not mount /dev/sdb1"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(where()));
}

TEST_F(UsbMount, RefusesNamesThatAreNoDevice)
{
    // 2 marks wrong use, as distinct from 1 for a failed mount. Both actions have to check the
    // name.
    for (const char* name : {"", "../sda1", "sd b1", "sdb1;reboot", "/dev/sdb1"}) {
        EXPECT_EQ(usb("mount", name), 2) << name;
        EXPECT_EQ(usb("unmount", name), 2) << name;
    }
    EXPECT_EQ(usb("format", "sdb1"), 2);
    // The log is not cleared between calls, so this covers all of them: none got as far as mount
    // or umount.
    EXPECT_EQ(log(), "");
}

}  // namespace
