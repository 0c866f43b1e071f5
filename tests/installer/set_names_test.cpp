/*
 * Checks the rules for names that come from a USB drive or the disk: which folders count as
 * program sets, which file names may be copied, and how odd names are shown in the log. It also
 * covers the two steps built on set names, listing the sets of a folder in creation order and
 * picking the one to offer for deletion. The name rules are tables of accepted and refused
 * strings, while the listing runs on real folders, links and pipes.
 */
#include "installer/set_names.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelarin::installer;
namespace fs = std::filesystem;

TEST(SetNames, OnlyThePrefixWithThreeLettersOrDigitsIsASet)
{
    using namespace std::string_literals;
    // The prefix has 11 characters and exactly three must follow, so D10 is too short and D1011
    // too long. Rows such as D1/1 and D1*1 have the right length, and only the check of each
    // character can refuse them. CVAV_IROVO_D10 is 14 characters long as well, but the prefix does
    // not stand at its start.
    const struct {
        std::string name;
        bool set;
    } cases[] {
        {"VAV_IROVO_D101", true},
        {"vav_irovo_d10a", true},  // the panel's volumes ignore case
        {"VAV_IROVO_DABC", true},
        {"VAV_IROVO_D0Z9", true},
        {"VAV_IROVO_D10", false},
        {"VAV_IROVO_D1011", false},
        {"VAV_IROVO_D1/1", false},
        {"VAV_IROVO_D1\\1", false},
        {"VAV_IROVO_D..", false},
        {"VAV_IROVO_D.1", false},
        {"VAV_IROVO_D1 1", false},
        {"VAV_IROVO_D1*1", false},
        {"VAV_IROVO_D1\n1", false},
        {"VAV_IROVO_D1\0"s "1", false},
        {"VAV_IROVO_D1\xe9", false},
        {"XAV_IROVO_D101", false},
        {"CVAV_IROVO_D10", false},
        {"../VAV_IROVO_D1", false},
        {".incoming-VAV_IROVO_D101", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pelarin::platform::isProgramSetName(c.name), c.set) << c.name;
}

TEST(SetNames, OnlyOnePlainComponentIsASafeFileName)
{
    using namespace std::string_literals;
    // Length counts up to 255 bytes; 256 is refused. The s suffix keeps the bytes after a NUL:
    // without it "nul\0byte" would end at "nul" and be accepted. Some literals are split because a
    // hex escape takes in all hex digits after it, so the "be" of "berblick" would become part of
    // the escape.
    const struct {
        std::string name;
        bool safe;
    } cases[] {
        {"DI.HEX", true},
        {"BootLoader.exe", true},
        {"Operator Manual (2024).pdf", true},
        {"NID_02_WARNING_ID_05.bmp", true},
        {"\xc3\x9c" "berblick.txt", true},  // UTF-8
        {"a", true},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"._BootLoader.exe", false},
        {"a/b", false},
        {"../../etc/passwd", false},
        {"..\\..\\windows", false},
        {"a\\b", false},
        {"C:", false},
        {"x\ny", false},
        {"tab\there", false},
        {"esc\x1b[31mred", false},
        {"nul\0byte"s, false},
        {"what?", false},
        {"a*", false},
        {"pipe|name", false},
        {"trailing.", false},
        {"trailing ", false},
        {"\xff\xfe", false},           // not UTF-8
        {"\xc0\xaf", false},           // overlong '/'
        {"\xed\xa0\x80", false},       // surrogate
        {"\xc2\x9b" "31m", false},     // C1 control
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeFileName(c.name), c.safe) << c.name;
}

TEST(SetNames, UnprintableCharactersAreShownAsQuestionMarks)
{
    // The newline and the escape byte each become one question mark. "[2J" is printable and stays,
    // but has no effect on a terminal without the escape byte.
    EXPECT_EQ(printableName("evil\n\x1b[2Jname"), "evil??[2Jname");
    // The valid two-byte character is kept whole, while the single byte 0xff, which is not UTF-8,
    // becomes one question mark.
    EXPECT_EQ(printableName("\xc3\x9c" "ber\xff"), "\xc3\x9c" "ber?");
}

TEST(SetNames, ListsRealSetFoldersInCreationOrder)
{
    pelarin::test::TempDir usb;
    for (const char* name : {"VAV_IROVO_D103", "VAV_IROVO_D101", "VAV_IROVO_D102"}) {
        // D103 is made first, so a listing sorted by name would not match the expected order.
        fs::create_directory(usb / name);
        pelarin::test::nextCreationTime();
    }
    // Entries that are no set.
    fs::create_directory(usb / "elsewhere");
    // A valid set name leading to a real folder: it must be left out because it is a link.
    fs::create_directory_symlink(usb / "elsewhere", usb / "VAV_IROVO_D104");
    std::ofstream(usb / "VAV_IROVO_D105") << "a file";
    fs::create_directory(usb / "VAV_IROVO_D1.5");
    fs::create_directory(usb / "VAV_IROVO_D106.partial");
    fs::create_directory(usb / ".incoming-VAV_IROVO_D107");
    mkfifo((usb / "VAV_IROVO_D108").c_str(), 0644);

    EXPECT_EQ(listProgramSets(usb.path()), (std::vector<std::string> {"VAV_IROVO_D103", "VAV_IROVO_D101", "VAV_IROVO_D102"}));
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(listProgramSets(usb / "absent").empty());
}

TEST(SetNames, TheOldestSetIsTheSmallestNameButNeverTheLastListed)
{
    // The last listed set is ruled out first, then the declined ones, and the smallest remaining
    // name wins. From D105, D101, D103 that drops D103 and gives D101; with D101 declined it gives
    // D105, and with both declined an empty string, meaning nothing to offer. In the row with ties
    // D100 is the smallest name but the last listed, and the two spellings of D1AB are equal when
    // case is ignored.
    const struct {
        std::vector<std::string> listed;
        std::set<std::string> declined;
        std::string oldest;
    } cases[] {
        {{"VAV_IROVO_D105", "VAV_IROVO_D101", "VAV_IROVO_D103"}, {}, "VAV_IROVO_D101"},
        {{"VAV_IROVO_D102", "VAV_IROVO_D101"}, {}, "VAV_IROVO_D102"},
        {{"VAV_IROVO_D105", "VAV_IROVO_D101", "VAV_IROVO_D103"}, {"VAV_IROVO_D101"}, "VAV_IROVO_D105"},
        {{"VAV_IROVO_D105", "VAV_IROVO_D101", "VAV_IROVO_D103"}, {"VAV_IROVO_D101", "VAV_IROVO_D105"}, ""},
        {{"vav_irovo_d1ab", "VAV_IROVO_D1AB", "VAV_IROVO_D1AC", "VAV_IROVO_D100"}, {}, "vav_irovo_d1ab"},  // ties: the first listed
        {{"VAV_IROVO_D101"}, {}, ""},
        {{}, {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pickOldestSet(c.listed, c.declined), c.oldest);
}
