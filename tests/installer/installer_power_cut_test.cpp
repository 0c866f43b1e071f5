// The installer killed (SIGKILL, as by a power cut) at random moments while
// it copies a set over an earlier copy of the same set: the disk always holds
// the old set or the new one, never a half, and every installed file is
// whole. A run after the cuts completes and leaves nothing behind.

#include "installer/set_copier.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <csignal>
#include <iostream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pelarin;
using namespace pelarin::installer;
namespace fs = std::filesystem;

namespace {

const std::string kSet = "VAV_IROVO_D101";

class QuietSink : public CopySink {
public:
    void line(const std::string&) override {}
    void stage(CopyStage) override {}
};

// A set made bigger than the fixture's, so a copy lasts long enough to be cut.
void makeBigSet(const fs::path& usb, const std::string& tag)
{
    test::makeProgramSet(usb, kSet, tag);
    for (int i = 0; i < 4; ++i)
        test::writeFile(usb / kSet / ("BIG" + std::to_string(i) + ".HEX"), std::string(1 << 20, static_cast<char>('a' + i)) + tag);
}

CopyOutcome copyNow(const fs::path& usb, const fs::path& disk, std::chrono::milliseconds pause)
{
    QuietSink sink;
    StopSignal stop;
    return runCopy({kSet, usb, disk, pause}, sink, stop).outcome;
}

// Every file of `disk` that the installer puts in place (the set, the
// installed files); its hidden staging and temporary files aside.
std::map<std::string, std::string> installed(const fs::path& disk)
{
    std::map<std::string, std::string> tree;
    for (const auto& [rel, content] : test::treeOf(disk))
        if (!rel.starts_with(".") && rel.find("/.") == std::string::npos) tree[rel] = content;
    return tree;
}

}  // namespace

TEST(InstallerPowerCut, ACopyCutAtAnyMomentLeavesTheOldSetOrTheNewOne)
{
    test::TempDir dir;
    const fs::path oldUsb = dir / "old-usb";
    const fs::path newUsb = dir / "new-usb";
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    makeBigSet(oldUsb, "old");
    makeBigSet(newUsb, "new");

    // What the disk holds after a whole copy of each.
    const fs::path oldDisk = dir / "old-disk";
    const fs::path newDisk = dir / "new-disk";
    fs::create_directories(oldDisk);
    fs::create_directories(newDisk);
    ASSERT_EQ(copyNow(oldUsb, oldDisk, {}), CopyOutcome::Complete);
    ASSERT_EQ(copyNow(newUsb, newDisk, {}), CopyOutcome::Complete);
    const auto oldTree = installed(oldDisk);
    const auto newTree = installed(newDisk);
    ASSERT_NE(oldTree, newTree);

    ASSERT_EQ(copyNow(oldUsb, disk, {}), CopyOutcome::Complete);
    std::mt19937 random(1216);
    int sawOld = 0;
    int sawNew = 0;
    for (int cut = 0; cut < 24; ++cut) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A small pause after each file stretches the copy over every stage.
            copyNow(newUsb, disk, std::chrono::milliseconds(3));
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60'000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const auto tree = installed(disk);
        // The set as a whole is one or the other.
        std::map<std::string, std::string> set;
        for (const auto& [rel, content] : tree)
            if (rel.starts_with(kSet + "/")) set[rel] = content;
        std::map<std::string, std::string> oldSet, newSet;
        for (const auto& [rel, content] : oldTree)
            if (rel.starts_with(kSet + "/")) oldSet[rel] = content;
        for (const auto& [rel, content] : newTree)
            if (rel.starts_with(kSet + "/")) newSet[rel] = content;
        ASSERT_TRUE(set == oldSet || set == newSet) << "cut " << cut << ": a half set";
        sawOld += set == oldSet;
        sawNew += set == newSet;
        // Every installed file is the old one or the new one, whole.
        for (const auto& [rel, content] : tree) {
            if (rel.starts_with(kSet + "/")) continue;
            const auto o = oldTree.find(rel);
            const auto n = newTree.find(rel);
            EXPECT_TRUE((o != oldTree.end() && o->second == content) || (n != newTree.end() && n->second == content))
                << "cut " << cut << ": " << rel << " is neither";
        }
        // Put the old set back now and then, so that later cuts meet it again.
        if (set == newSet && random() % 2 == 0) {
            ASSERT_EQ(copyNow(oldUsb, disk, {}), CopyOutcome::Complete);
        }
    }
    EXPECT_GT(sawOld, 0);
    std::cout << "cuts that left the old set: " << sawOld << ", the new one: " << sawNew << "\n";

    // A run after the cuts clears what they left and completes.
    ASSERT_EQ(copyNow(newUsb, disk, {}), CopyOutcome::Complete);
    EXPECT_EQ(installed(disk), newTree);
    for (const auto& e : fs::recursive_directory_iterator(disk))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();
}
