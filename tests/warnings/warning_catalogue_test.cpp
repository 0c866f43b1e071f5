/*
 * Checks the lookups that turn a node and warning pair into a text, a node name and help file
 * names, and the one that reads the pair back from a text. Tables of cases pin chosen entries and
 * the answers for ids out of range, while two loops walk whole ranges of ids to check rules that
 * tie the entries together. There is no fixture: each test holds its own expected values.
 */
#include "warnings/help_files.h"
#include "warnings/warning_catalogue.h"

#include <gtest/gtest.h>

using namespace pelarin::warnings;

TEST(WarningCatalogue, LooksUpTextsByNodeAndWarning)
{
    // A text starts with two hex digits for the node and two for the warning, so node 1, warning
    // 0x0A begins "010A". A pair without an entry, negative ids included, gives an empty text.
    const struct {
        WarningCode code;
        const char* text;
    } cases[] = {
        {{0, 0}, "PLACE HOLDER MESSAGE"},
        {{1, 0x0A}, "010A - STAGED BATCH DRY AND COOL SHUTDOWN"},
        {{2, 0x0E}, "020E - PLENUM #1 TEMPERATURE SENSOR OPEN"},
        {{2, 0x14}, "0214 - J4-02 GAS PRESSURE LOW LIMIT"},
        {{3, 0x00}, "0300 - BEGIN FAN/HEATER #2 WARNINGS"},
        {{5, 0x05}, "0505 - BURNER #4 GRAIN OVERHEAT"},
        {{5, 0x12}, "0512 - FAN #4 HAD AIRLFOW BEFORE FAN POWER"},
        {{7, 0x13}, "0713 - FAN #6 NETWORK CONNECTION FAILED"},
        {{8, 0}, "0800 - BEGIN FH #1 INTERFACE WARNINGS"},
        {{13, 0}, "0D00 - BEGIN FH #6 INTERFACE WARNINGS"},
        {{14, 5}, "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED"},
        {{14, 0x19}, "0E19 - MAIN I/O CYCLED SAMPLER BLOWER OVERLOAD"},
        {{15, 3}, "0F03 - MAX GRAIN TEMPERATURE EXCEEDED"},
        // Without an entry.
        {{0, 1}, ""},
        {{1, 0x0B}, ""},
        {{3, 0x14}, ""},  // warning 20 is node 2's alone
        {{7, 0x14}, ""},
        {{9, 1}, ""},
        {{14, 0x1A}, ""},
        {{15, 29}, ""},
        {{16, 0}, ""},
        {{2, 30}, ""},
        {{255, 255}, ""},
        {{-1, 0}, ""},
        {{2, -1}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(warningText(c.code), c.text) << c.code.nodeId << "/" << c.code.warningId;
    }
}

TEST(WarningCatalogue, DerivesEveryFanHeaterFromTheFirst)
{
    // Nodes 3 to 7 repeat the first twenty texts of node 2 with their own numbers put in. For node
    // 5, "02" becomes "05" and every "#1" becomes "#4", as the unit number is the node less one.
    for (int node = 3; node <= 7; ++node) {
        for (int w = 0; w < 20; ++w) {
            std::string expected(warningText({2, w}));
            const char digits[] = "0123456789ABCDEF";
            expected[1] = digits[node];
            // The search goes on two characters further, past the "#1" just handled, so a text
            // that names the unit twice is changed in both places.
            for (auto at = expected.find("#1"); at != std::string::npos; at = expected.find("#1", at + 2))
                expected[at + 1] = static_cast<char>('0' + node - 1);
            EXPECT_EQ(warningText({node, w}), expected);
        }
    }
}

TEST(WarningCatalogue, EveryEntryCarriesItsOwnCode)
{
    for (int node = 0; node < kCatalogueNodes; ++node) {
        for (int w = 0; w < kCatalogueWarnings; ++w) {
            const std::string_view text = warningText({node, w});
            // Gaps have no code to compare, and the place holder of node 0, warning 0 carries none
            // in its text.
            if (text.empty() || (node == 0 && w == 0)) continue;
            EXPECT_EQ(codeFromText(text), (WarningCode {node, w})) << text;
            EXPECT_EQ(text.substr(4, 3), " - ") << text;
            // A text must stay shorter than the slot; one that fills it exactly fails.
            EXPECT_LT(text.size(), kCatalogueSlot);
        }
    }
}

TEST(WarningCatalogue, NamesNodes)
{
    // Nodes 2 to 7 are numbered from #1 by taking off 1, and nodes 8 to 13 by taking off 7. Node 0
    // and ids outside the catalogue have an empty name.
    const struct {
        int node;
        const char* name;
    } cases[] = {
        {0, ""},
        {1, "DISPLAY I/O"},
        {2, "FAN/HEATER #1"},
        {7, "FAN/HEATER #6"},
        {8, "FAN/HEATER INT #1"},
        {13, "FAN/HEATER INT #6"},
        {14, "MAIN I/O"},
        {15, "MOISTURE CONT"},
        {16, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(nodeName(c.node), c.name) << c.node;
}

TEST(WarningCatalogue, ReadsTheCodeBackFromAText)
{
    // The code is read by position: two characters for the node, two for the warning, and a
    // missing or non-hex character counts as 0. "PLAC" gives node 0 and warning 0xAC, since A and
    // C are hex digits, yet the full place holder text must give 0/0. "FF" gives node 255, with
    // nothing left for the warning.
    const struct {
        const char* text;
        WarningCode code;
    } cases[] = {
        {"0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED", {14, 5}},
        {"020E - PLENUM #1 TEMPERATURE SENSOR OPEN", {2, 14}},
        {"PLACE HOLDER MESSAGE", {0, 0}},
        {"0e05", {0, 5}},  // lower case counts as 0
        {"PLAC", {0, 0xAC}},
        {"FF", {255, 0}},
        {"", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(codeFromText(c.text), c.code) << c.text;
}

TEST(HelpFiles, NamesThePictureAndTextOfAWarning)
{
    // File names use decimal ids with two digits, so warning 0x0E becomes 14. Nodes 3 to 7 share
    // the files of node 2, while the other nodes listed use their own number.
    const struct {
        WarningCode code;
        const char* stem;
    } cases[] = {
        {{2, 0x0E}, "NID_02_WARNING_ID_14"},
        {{7, 3}, "NID_02_WARNING_ID_03"},
        {{6, 5}, "NID_02_WARNING_ID_05"},
        {{1, 10}, "NID_01_WARNING_ID_10"},
        {{8, 0}, "NID_08_WARNING_ID_00"},
        {{15, 2}, "NID_15_WARNING_ID_02"},
        {{0, 0}, "NID_00_WARNING_ID_00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(helpPictureName(c.code), std::string(c.stem) + ".bmp");
        EXPECT_EQ(helpTextName(c.code), std::string(c.stem) + ".txt");
    }
    EXPECT_EQ(helpFilePath("NID_02_WARNING_ID_14.txt"), "\\Hard Disk\\WarningBitmaps\\NID_02_WARNING_ID_14.txt");
}

TEST(HelpFiles, AnimatesTheRearDoorPictureOfTheSelectedWarning)
{
    // Seven frames show four pictures: the last one is held from frame 3 to frame 6. The loop
    // below indexes this array by frame, so it needs at least kHelpAnimFrames entries.
    const char* frames[] = {"IMG_0141.bmp", "IMG_0142.bmp", "IMG_0143.bmp", "IMG_0144.bmp",
                            "IMG_0144.bmp", "IMG_0144.bmp", "IMG_0144.bmp"};
    for (int frame = 0; frame < kHelpAnimFrames; ++frame) {
        EXPECT_EQ(helpPictureToShow({14, 5}, frame), frames[frame]) << frame;
    }
    // Frame 7 is one past the last and starts again with the first picture.
    EXPECT_EQ(animationPicture(7), "IMG_0141.bmp");
    // Other warnings ignore the frame and show their own picture; node 5 again takes the one of
    // node 2.
    EXPECT_EQ(helpPictureToShow({2, 1}, 2), "NID_02_WARNING_ID_01.bmp");
    EXPECT_EQ(helpPictureToShow({5, 9}, 2), "NID_02_WARNING_ID_09.bmp");
}
