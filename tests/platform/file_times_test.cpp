/*
 * Checks the reading of creation times, the listing of a folder in the order its files were made,
 * and the wildcard match that can narrow such a list. The tests work on real files in a temporary
 * folder.
 */
#include "platform/file_times.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace pelarin::platform;
namespace fs = std::filesystem;

TEST(FileTimes, CreationTimeOfANewFileIsNowAndMissingFileHasNone)
{
    pelarin::test::TempDir dir;
    // Two seconds of slack, because file timestamps can be coarser than the system clock.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(2);
    std::ofstream(dir / "a.dat") << "x";
    const auto t = creationTime(dir / "a.dat");
    ASSERT_TRUE(t);
    EXPECT_GE(*t, before);
    EXPECT_FALSE(creationTime(dir / "missing"));
}

TEST(FileTimes, ListsInCreationOrderNotByName)
{
    pelarin::test::TempDir dir;
    for (const char* name : {"c_GraphDataLog.dat", "a_GraphDataLog.dat", "b_other.txt"}) {
        std::ofstream(dir / name) << name;
        // Spaces the creation times apart; files made within one timestamp tick could tie and
        // leave their order to chance.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    fs::create_directory(dir / "sub_GraphDataLog.dat");  // folders are not listed

    const auto all = listInCreationOrder(dir.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].path.filename(), "c_GraphDataLog.dat");
    EXPECT_EQ(all[1].path.filename(), "a_GraphDataLog.dat");
    EXPECT_EQ(all[2].path.filename(), "b_other.txt");

    // The pattern differs from the names in case and still matches two files. The folder made
    // above fits it too but stays out.
    const auto logs = listInCreationOrder(dir.path(), "*graphdatalog.DAT");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].path.filename(), "c_GraphDataLog.dat");
    // Each file holds its own name as its content, so the size expected here is 18 bytes.
    EXPECT_EQ(logs[0].size, std::string("c_GraphDataLog.dat").size());
}

TEST(FileTimes, WildcardMatching)
{
    // Each ? needs exactly one character: D123 fills all three, while D12 leaves the last one
    // empty and fails.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},          {"*.HEX", "di.hex", true},        {"VAV_IROVO_D???", "vav_irovo_d123", true},
        {"VAV_IROVO_D???", "VAV_IROVO_D12", false}, {"a*b*c", "aXXbYYc", true}, {"a*b", "ab_", false},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcardMatchNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}
