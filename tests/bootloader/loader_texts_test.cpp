/*
 * Checks the loader's fixed wording: the lines built from a kind of text and a node address, and
 * the sentences found by a start reason word. Both are plain lookups without shared state, so the
 * tests can run in either order.
 */
#include "bootloader/loader_texts.h"

#include <gtest/gtest.h>

using namespace pelarin::bootloader;

TEST(LoaderTexts, NodeTextsAreStartNameAndEnd)
{
    struct Case {
        NodeText text;
        std::uint8_t address;
        const char* expected;
    };
    // Address 1 is Display I/O, 14 Main I/O and 15 Moisture Control. Addresses 2 to 7 are
    // Fan/Heater #1 to #6 (7 - 1 = 6), and 13 is interface #6 (13 - 7 = 6). With address 0 or
    // above 15 the name gives way to "Invalid Node", and the attempt texts keep their " <<".
    const Case cases[] = {
        {NodeText::OpenAttempt, 1, " << Attempting to Open Link to Display I/O..."},
        {NodeText::CloseAttempt, 7, " << Attempting to Close Link to Fan/Heater #6..."},
        {NodeText::LinkOpen, 14, " >> Link with Main I/O Open."},
        {NodeText::LinkOpen, 9, " >> Link with Fan/Heater #2 Interface Open."},
        {NodeText::LinkClosed, 9, " >> Link with Fan/Heater Interface #2 Closed."},
        {NodeText::LinkFailed, 15, " >> Link with Moisture Control Failed."},
        {NodeText::EraseAttempt, 2, " << Attempting to Erase Fan/Heater #1 Flash Memory..."},
        {NodeText::EraseDone, 13, " >> Erasing of Fan/Heater Interface #6 Done."},
        {NodeText::EraseFailed, 1, " >> Erasing of Display I/O Failed."},
        {NodeText::LinkOpen, 0, " Invalid Node"},
        {NodeText::EraseDone, 0, " Invalid Node"},
        {NodeText::EraseAttempt, 0, " << Invalid Node"},
        {NodeText::LinkClosed, 16, " Invalid Node"},  // an answer naming a node that cannot exist
        {NodeText::EraseAttempt, 255, " << Invalid Node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(nodeText(c.text, c.address), c.expected);
    }
}

TEST(LoaderTexts, StartReasonsAreTheSixWords)
{
    ASSERT_TRUE(findStartReason("CONFLICTING_FH_ADDRESS"));
    EXPECT_EQ(findStartReason("CONFLICTING_FH_ADDRESS")->text, "More than one Fan/Heater has same address setting.");
    EXPECT_EQ(findStartReason("DISPLAY_IO_MISSING")->text, "Could not locate Display I/O.");
    // The word must match in case, and an empty word finds nothing.
    EXPECT_FALSE(findStartReason("conflicting_fh_address"));
    EXPECT_FALSE(findStartReason(""));
}
