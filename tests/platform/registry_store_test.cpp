/*
 * Checks a store that keeps named byte values in files below a folder, separated by root and key.
 * Values are written through one store and read back through another, then a key file is damaged
 * by hand to see what reading makes of it.
 */
#include "platform/registry_store.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin::platform;

TEST(RegistryStore, WritesAndReadsBinaryValuesPerKeyAndRoot)
{
    pelarin::test::TempDir dir;
    RegistryStore reg(dir.path());
    const char* key = "Software\\Korvane\\PelarinDryer";
    EXPECT_FALSE(reg.read(RegistryRoot::CurrentUser, key, "GRAPH_HORIZONTAL_SCALE"));

    ASSERT_TRUE(reg.write(RegistryRoot::CurrentUser, key, "GRAPH_HORIZONTAL_SCALE", {3}));
    ASSERT_TRUE(reg.write(RegistryRoot::CurrentUser, key, "SCREEN_VIEW_SELECTION", {1}));
    // Names match without case, so this replaces the 3 written above with 2 instead of adding
    // another value.
    ASSERT_TRUE(reg.write(RegistryRoot::CurrentUser, key, "graph_horizontal_scale", {2}));
    ASSERT_TRUE(reg.writeDword(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shell\\AutoHide", "Default", 1));

    // A second store on the same folder can only know the values from the disk, so the reads below
    // prove that they were saved.
    RegistryStore again(dir.path());
    EXPECT_EQ(again.read(RegistryRoot::CurrentUser, key, "GRAPH_HORIZONTAL_SCALE"), std::vector<std::uint8_t> {2});
    EXPECT_EQ(again.read(RegistryRoot::CurrentUser, key, "SCREEN_VIEW_SELECTION"), std::vector<std::uint8_t> {1});
    // A DWORD is kept low byte first, so 1 reads back as 01 00 00 00.
    EXPECT_EQ(again.read(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shell\\AutoHide", "Default"),
              (std::vector<std::uint8_t> {1, 0, 0, 0}));
    EXPECT_FALSE(again.read(RegistryRoot::LocalMachine, key, "SCREEN_VIEW_SELECTION"));
}

TEST(RegistryStore, DamagedLinesAreSkippedAndAnUnwritableFolderFails)
{
    pelarin::test::TempDir dir;
    RegistryStore reg(dir.path());
    const auto file = reg.keyFile(RegistryRoot::CurrentUser, "K");
    std::filesystem::create_directories(file.parent_path());
    // 0G has a digit that is not hexadecimal and 123 has an odd number of digits, so both read as
    // no value. The line without an equals sign must not keep C from being found after it.
    std::ofstream(file) << "A=0G\nB=123\nno equals sign\nC=0A0b\n";
    EXPECT_FALSE(reg.read(RegistryRoot::CurrentUser, "K", "A"));
    EXPECT_FALSE(reg.read(RegistryRoot::CurrentUser, "K", "B"));
    EXPECT_EQ(reg.read(RegistryRoot::CurrentUser, "K", "C"), (std::vector<std::uint8_t> {0x0A, 0x0B}));

    std::ofstream(dir / "plainfile") << "x";
    // A plain file where the store needs a folder makes the write fail whatever permissions the
    // test runs with.
    RegistryStore broken(dir / "plainfile");
    EXPECT_FALSE(broken.write(RegistryRoot::CurrentUser, "K", "A", {1}));
}
