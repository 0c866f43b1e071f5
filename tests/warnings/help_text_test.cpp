/*
 * Checks how the bytes of a warning's help file become list lines in UTF-8, and how UTF-8 goes
 * back to the panel's single-byte code page. Splitting and converting are tested on strings alone;
 * the reading tests write files into a temporary folder and find them by path or by warning code.
 */
#include "warnings/code_page.h"
#include "warnings/help_text.h"

#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace pelarin::warnings;
using pelarin::test::TempDir;
using ::testing::ElementsAre;

namespace {

void writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the function returns.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(HelpText, SplitsBytesIntoListLines)
{
    using Lines = std::vector<std::string>;
    // A line feed is what completes a line, so text after the last one is dropped. A carriage
    // return hides the rest of its line, and a tab becomes four spaces. The literal "\xB0" "F" is
    // split because F is a hex digit and would otherwise join the escape.
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"tab and CR LF", "A\tB\r\nC\r\n", {"A    B", "C"}},
        {"last line without line feed", "one\r\ntwo", {"one"}},
        {"bare line feeds and empty lines", "x\n\n\ny\n", {"x", "", "", "y"}},
        {"text after CR hidden", "shown\rhidden\tstill\n", {"shown"}},
        {"nothing", "", {}},
        {"no line feed at all", "lonely", {}},
        {"code page", "80\xB0" "F \x80\n", {"80\u00B0F \u20AC"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitHelpText(c.bytes), c.lines) << c.name;
}

TEST(HelpText, CutsLinesAtWhatAListLineHolds)
{
    const std::string longLine(700, 'x');
    const auto lines = splitHelpText(longLine + "\r\n" + std::string(498, 'y') + "\t\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(500, 'x'));
    // The limit applies after the tab is widened: 498 + 4 would make 502, so two of its four
    // spaces remain.
    EXPECT_EQ(lines[1], std::string(498, 'y') + "  ");
}

TEST(HelpText, ReadsTheWarningsFileFromTheHelpFolder)
{
    TempDir disk;
    // The folder and file are found whatever their case on the disk.
    writeFile(disk / "warningbitmaps" / "nid_02_warning_id_03.txt", "Check the fan.\r\nThen restart.\r\n");
    const pelarin::platform::CePaths paths(disk.path(), {});
    // Code {7, 3} is served by the file numbered 02 and 03, so the first number does not go into
    // the name as it stands.
    EXPECT_THAT(readHelpText(paths, {7, 3}), ElementsAre("Check the fan.", "Then restart."));
    EXPECT_THAT(readHelpText(paths, {7, 4}), ElementsAre("NO TEXT FILE AVAILABLE."));
}

TEST(HelpText, ReadsNoMoreThanTheFirst16384Bytes)
{
    TempDir dir;
    // 2048 lines of 7 characters and a line feed fill exactly 16384 bytes.
    std::string bytes;
    for (int i = 0; i < 2048; ++i) bytes += "line " + std::to_string(i % 10) + "x\n";
    bytes += "beyond the limit\n";
    writeFile(dir / "big.txt", bytes);
    const auto lines = readHelpText(dir / "big.txt");
    ASSERT_EQ(lines.size(), 2048u);
    // The last index is 2047, and 2047 % 10 = 7.
    EXPECT_EQ(lines.back(), "line 7x");

    // A line cut by the limit is not shown.
    writeFile(dir / "cut.txt", std::string(16380, 'a') + "\nbbbbbbbb\n");
    // The first line takes 16381 bytes with its line feed, leaving room for three of the b's;
    // without a line feed they do not count as a line.
    EXPECT_THAT(readHelpText(dir / "cut.txt"), ElementsAre(std::string(500, 'a')));
}

TEST(HelpText, SaysSoWhenThereIsNoFileToRead)
{
    TempDir dir;
    // A folder bearing a text file's name must give the same answer as a missing file.
    std::filesystem::create_directories(dir / "folder.txt");
    EXPECT_THAT(readHelpText(dir / "missing.txt"), ElementsAre("NO TEXT FILE AVAILABLE."));
    EXPECT_THAT(readHelpText(dir / "folder.txt"), ElementsAre("NO TEXT FILE AVAILABLE."));
    EXPECT_THAT(readHelpText(pelarin::platform::CePaths(), {2, 1}), ElementsAre("NO TEXT FILE AVAILABLE."));
}

TEST(CodePage, ConvertsToThePanelsBytes)
{
    // A character the code page lacks becomes one question mark, and so does each byte of a broken
    // sequence: E2 82 gives two. The limit counts bytes of the result.
    const struct {
        const char* utf8;
        std::size_t max;
        const char* bytes;
    } cases[] = {
        {"0E05 - MAIN I/O", 500, "0E05 - MAIN I/O"},
        {"80\u00B0F \u20AC", 500, "80\xB0" "F \x80"},
        {"\u4E2D!", 500, "?!"},
        {"bad \xC3", 500, "bad ?"},
        {"bad \xE2\x82x", 500, "bad ??x"},
        {"abcdef", 3, "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(toCodePage(c.utf8, c.max), c.bytes) << c.utf8;
}
