/*
 * Builds log texts from constant tables, with the node address as index. The address is checked
 * before it is used, and one outside 1 to 15 gives an invalid-node text instead of an error.
 * nodeText() joins the parts of a table row with a node name, while nodeName() returns a view of a
 * constant string that stays valid for the whole run.
 */
#include "bootloader/loader_texts.h"

namespace pelarin::bootloader {

namespace {

constexpr std::string_view kInvalidNode = " Invalid Node";

// Indexed directly by address, so the order is fixed and entry 0 must remain the invalid text.
constexpr std::array<std::string_view, kMaxNodeAddress + 1> kNodeNames {
    kInvalidNode,
    "Display I/O",
    "Fan/Heater #1",
    "Fan/Heater #2",
    "Fan/Heater #3",
    "Fan/Heater #4",
    "Fan/Heater #5",
    "Fan/Heater #6",
    "Fan/Heater Interface #1",
    "Fan/Heater Interface #2",
    "Fan/Heater Interface #3",
    "Fan/Heater Interface #4",
    "Fan/Heater Interface #5",
    "Fan/Heater Interface #6",
    "Main I/O",
    "Moisture Control",
};

// The link-open table names the interface nodes the other way round.
constexpr std::array<std::string_view, 6> kInterfaceNamesWhenOpen {
    "Fan/Heater #1 Interface", "Fan/Heater #2 Interface", "Fan/Heater #3 Interface",
    "Fan/Heater #4 Interface", "Fan/Heater #5 Interface", "Fan/Heater #6 Interface",
};

struct TextTable {
    NodeText text;
    std::string_view start;
    std::string_view end;
    std::string_view invalid;
};

// Rows are found by their NodeText value, not by position; EraseAttempt alone has its own
// invalid-node text.
constexpr std::array<TextTable, 8> kTextTables {{
    {NodeText::OpenAttempt, " << Attempting to Open Link to ", "...", kInvalidNode},
    {NodeText::CloseAttempt, " << Attempting to Close Link to ", "...", kInvalidNode},
    {NodeText::LinkOpen, " >> Link with ", " Open.", kInvalidNode},
    {NodeText::LinkClosed, " >> Link with ", " Closed.", kInvalidNode},
    {NodeText::LinkFailed, " >> Link with ", " Failed.", kInvalidNode},
    {NodeText::EraseAttempt, " << Attempting to Erase ", " Flash Memory...", " << Invalid Node"},
    {NodeText::EraseDone, " >> Erasing of ", " Done.", kInvalidNode},
    {NodeText::EraseFailed, " >> Erasing of ", " Failed.", kInvalidNode},
}};

// Addresses 8 to 13 map onto entries 0 to 5 of kInterfaceNamesWhenOpen; widening this range
// without that table would index past its end.
bool isInterfaceNode(std::uint8_t address) { return address >= 8 && address <= 13; }

}  // namespace

std::string_view nodeName(std::uint8_t address)
{
    return address <= kMaxNodeAddress ? kNodeNames[address] : kInvalidNode;
}

std::string nodeText(NodeText text, std::uint8_t address)
{
    const TextTable* table = &kTextTables[0];
    for (const auto& t : kTextTables) {
        if (t.text == text) table = &t;
    }
    if (address == 0 || address > kMaxNodeAddress) return std::string(table->invalid);
    // Only LinkOpen uses the other spelling: address 9 gives " >> Link with Fan/Heater #2
    // Interface Open.", while LinkClosed gives " >> Link with Fan/Heater Interface #2 Closed."
    const std::string_view name = text == NodeText::LinkOpen && isInterfaceNode(address)
                                      ? kInterfaceNamesWhenOpen[address - 8]
                                      : kNodeNames[address];
    std::string line(table->start);
    line += name;
    line += table->end;
    return line;
}

std::string fastFallbackText(std::uint8_t address)
{
    return " >> Fast upload failed: " + std::string(nodeName(address)) +
           " is programmed again from the start at the original pace.";
}

std::optional<StartReason> findStartReason(std::string_view word)
{
    for (const auto& reason : kStartReasons) {
        // The whole word must match, including its case.
        if (reason.word == word) return reason;
    }
    return std::nullopt;
}

}  // namespace pelarin::bootloader
