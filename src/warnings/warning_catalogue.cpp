/*
 * Holds the text of each warning in a table of fixed slots, by node and warning number, built at
 * compile time. makeCatalogue copies the listed rows and then derives those of fan/heaters #2 to
 * #6 from the row of #1. warningText and nodeName look up by number, and codeFromText goes the
 * other way, from the digits at the front of a text back to its code. The returned views point at
 * static data, so they stay valid while the program runs.
 */
#include "warnings/warning_catalogue.h"

#include <array>
#include <span>

namespace pelarin::warnings {

namespace {

using namespace std::string_view_literals;

// Stored as entry (0, 0). It has no code in front, so codeFromText must know it by its whole text.
constexpr std::string_view kPlaceHolder = "PLACE HOLDER MESSAGE";

// An entry's position is its warning number and must agree with the hexadecimal digits in its
// text: "010A" is at index 10. A text put in the middle would shift those after it, so new ones go
// at the end.
constexpr std::array kDisplayIo {
    "0100 - BEGIN DISPLAY I/O ERROR"sv,
    "0101 - DISPLAY I/O NETWORK CONNECTION FAILED"sv,
    "0102 - NETWORK CABLE FAILED BETWEEN F/H #4 AND F/H #5"sv,
    "0103 - NETWORK CABLE FAILED BETWEEN F/H #3 AND F/H #4"sv,
    "0104 - NETWORK CABLE FAILED BETWEEN F/H #2 AND F/H #3"sv,
    "0105 - NETWORK CABLE FAILED BETWEEN F/H #1 AND F/H #2"sv,
    "0106 - NETWORK CABLE FAILED BETWEEN MAIN IO AND F/H #1"sv,
    "0107 - NETWORK CABLE FAILED BETWEEN MC AND MAIN IO"sv,
    "0108 - LOST COMMUNICATIONS TO DISPLAY IO"sv,
    "0109 - DRYER SELECTION IS INVALID"sv,
    "010A - STAGED BATCH DRY AND COOL SHUTDOWN"sv,
};

// Fan/Heater #1; the other five fan/heaters take its first 20 entries.
constexpr std::array kFanHeater1 {
    "0200 - BEGIN FAN/HEATER #1 WARNINGS"sv,
    "0201 - FAN #1 MOTOR OVERLOAD"sv,
    "0202 - BURNER #1 HOUSING TEMP HI LIMIT"sv,
    "0203 - BURNER #1 VAPOR TEMP HI LIMIT"sv,
    "0204 - BURNER #1 PLENUM OVERHEAT"sv,
    "0205 - BURNER #1 GRAIN OVERHEAT"sv,
    "0206 - BURNER #1 GAS PRESSURE HI LIMIT"sv,
    "0207 - FAN #1 LOST AIRFLOW"sv,
    "0208 - FAN #1 NO AIRFLOW"sv,
    "0209 - BURNER #1 IGNITION FAILURE"sv,
    "020A - BURNER #1 LOST FLAME DETECTION"sv,
    "020B - BURNER #1 PLENUM OVERHEAT (THERMISTOR)"sv,
    "020C - BURNER #1 GRAIN OVERHEAT (THERMISTOR)"sv,
    "020D - PLENUM #1 TEMPERATURE SENSOR SHORTED"sv,
    "020E - PLENUM #1 TEMPERATURE SENSOR OPEN"sv,
    "020F - GRAIN #1 TEMPERATURE SENSOR SHORTED"sv,
    "0210 - GRAIN #1 TEMPERATURE SENSOR OPEN"sv,
    "0211 - FAN #1 CONTACTOR DID NOT CLOSE"sv,
    "0212 - FAN #1 HAD AIRLFOW BEFORE FAN POWER"sv,
    "0213 - FAN #1 NETWORK CONNECTION FAILED"sv,
    "0214 - J4-02 GAS PRESSURE LOW LIMIT"sv,
};
// Covers indexes 0 to 19, "0200" to "0213". The entry after them, "0214", stays with node 2 alone.
constexpr std::size_t kSharedFanHeaterWarnings = 20;

// One heading for each of the nodes 8 to 13; kListedRows cuts the array into six rows of one text.
constexpr std::array kInterfaceHeadings {
    "0800 - BEGIN FH #1 INTERFACE WARNINGS"sv,
    "0900 - BEGIN FH #2 INTERFACE WARNINGS"sv,
    "0A00 - BEGIN FH #3 INTERFACE WARNINGS"sv,
    "0B00 - BEGIN FH #4 INTERFACE WARNINGS"sv,
    "0C00 - BEGIN FH #5 INTERFACE WARNINGS"sv,
    "0D00 - BEGIN FH #6 INTERFACE WARNINGS"sv,
};

// The numbers are hexadecimal here too: the last one, "0E19", is index 25.
constexpr std::array kMainIo {
    "0E00 - BEGIN MAIN I/O WARNINGS"sv,
    "0E01 - MAIN I/O - PRIMARY UNLOAD MOTOR OVERLOAD"sv,
    "0E02 - MAIN I/O - PRIMARY LOAD MOTOR OVERLOAD"sv,
    "0E03 - MAIN I/O - AUXILIARY UNLOAD MOTOR OVERLOAD"sv,
    "0E04 - MAIN I/O - AUXILIARY LOAD MOTOR OVERLOAD"sv,
    "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED"sv,
    "0E06 - MAIN I/O - AIR SYSTEM FAILURE"sv,
    "0E07 - MAIN I/O - J2-03 - HARDWARE SAFETY SYSTEM FAILED"sv,
    "0E08 - MAIN I/O - OUT OF GRAIN TIMER EXPIRED"sv,
    "0E09 - MAIN I/O - NETWORK CONNECTION FAILED"sv,
    "0E0A - MAIN I/O FUSE BLOWN ON J6-03 (PRI-UNLOAD)"sv,
    "0E0B - MAIN I/O FUSE BLOWN ON J6-05 (PRI-LOAD)"sv,
    "0E0C - MAIN I/O FUSE BLOWN ON J6-07 (AUX-UNLOAD)"sv,
    "0E0D - MAIN I/O FUSE BLOWN ON J6-09 (AUX-LOAD)"sv,
    "0E0E - MAIN I/O FUSE BLOWN ON J7-01 (MAIN GAS VALVE)"sv,
    "0E0F - MAIN I/O FUSE BLOWN ON J6-03 (METER ROLL DRIVE)"sv,
    "0E10 - MAIN I/O FUSE BLOWN ON J6-05 (METER ROLL REVERSE)"sv,
    "0E11 - MAIN I/O FUSE BLOWN ON J6-07 (EXTRA #1)"sv,
    "0E12 - MAIN I/O FUSE BLOWN ON J6-09 (EXTRA #2)"sv,
    "0E13 - MAIN I/O METERING ROLL DRIVE FAILURE"sv,
    "0E14 - MAIN I/O USER SAFETY 1 OPEN"sv,
    "0E15 - MAIN I/O VALVE PROVING SYSTEM FAILURE"sv,
    "0E16 - MAIN I/O J2-04 - USER SAFETY 2 OPEN"sv,
    "0E17 - MAIN I/O J2-05 - USER SAFETY 3 OPEN"sv,
    "0E18 - MAIN I/O J2-02 - METERING ROLL DRIVE FAILURE (VFD)"sv,
    "0E19 - MAIN I/O CYCLED SAMPLER BLOWER OVERLOAD"sv,
};

constexpr std::array kMoistureControl {
    "0F00 - BEGIN MOISTURE CONTROL WARNINGS"sv,
    "0F01 - MC - NETWORK CONNECTION FAILED"sv,
    "0F02 - MAX DRYING TIME EXCEEDED"sv,
    "0F03 - MAX GRAIN TEMPERATURE EXCEEDED"sv,
};

// The rows as listed, each from warning number 0 on.
struct ListedRow {
    // Also the first two digits of each text in the row: 14 is "0E".
    int nodeId;
    // A view of one of the arrays above, not a copy. It must hold no more than kCatalogueWarnings
    // texts, or the rest would run past this node's slots.
    std::span<const std::string_view> texts;
};

// Node 0 and nodes 3 to 7 are left out because makeCatalogue fills them itself.
constexpr std::array kListedRows {
    ListedRow {1, kDisplayIo},
    ListedRow {2, kFanHeater1},
    ListedRow {8, std::span(kInterfaceHeadings).subspan(0, 1)},
    ListedRow {9, std::span(kInterfaceHeadings).subspan(1, 1)},
    ListedRow {10, std::span(kInterfaceHeadings).subspan(2, 1)},
    ListedRow {11, std::span(kInterfaceHeadings).subspan(3, 1)},
    ListedRow {12, std::span(kInterfaceHeadings).subspan(4, 1)},
    ListedRow {13, std::span(kInterfaceHeadings).subspan(5, 1)},
    ListedRow {14, kMainIo},
    ListedRow {15, kMoistureControl},
};

// The index is the node id. Node 0 has an empty name, which nodeName also returns for an id out of
// range.
constexpr std::array<std::string_view, kCatalogueNodes> kNodeNames {
    "",
    "DISPLAY I/O",
    "FAN/HEATER #1",
    "FAN/HEATER #2",
    "FAN/HEATER #3",
    "FAN/HEATER #4",
    "FAN/HEATER #5",
    "FAN/HEATER #6",
    "FAN/HEATER INT #1",
    "FAN/HEATER INT #2",
    "FAN/HEATER INT #3",
    "FAN/HEATER INT #4",
    "FAN/HEATER INT #5",
    "FAN/HEATER INT #6",
    "MAIN I/O",
    "MOISTURE CONT",
};

using Slot = std::array<char, kCatalogueSlot>;
using Table = std::array<Slot, kCatalogueNodes * kCatalogueWarnings>;

// Uses the low four bits only, so a caller shifts the digit it wants into place: for 14, 14 >> 4
// gives '0' and 14 gives 'E'.
constexpr char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

constexpr void put(Table& table, int nodeId, std::size_t warningId, std::string_view text)
{
    // A text as long as the slot is refused too, since one zero must remain to end it. During the
    // compile-time build this throw becomes a compile error.
    if (text.size() >= kCatalogueSlot) throw "catalogue text longer than its slot";
    Slot& slot = table[static_cast<std::size_t>(nodeId * kCatalogueWarnings) + warningId];
    for (std::size_t i = 0; i < text.size(); ++i) slot[i] = text[i];
}

// A Fan/Heater #1 text for another fan/heater: its node id in the code and its
// own number wherever the text says "#1".
constexpr Slot forFanHeater(std::string_view text, int nodeId)
{
    // Starts as all zeros, so the text is already ended wherever the copying stops.
    Slot slot {};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '1') {
            slot[out++] = '#';
            // Fan/heater numbers are one less than their node ids: for node 5, "0206 - BURNER #1
            // GAS PRESSURE HI LIMIT" becomes "0506 - BURNER #4 GAS PRESSURE HI LIMIT". A single
            // digit is written, enough for nodes 3 to 7.
            slot[out++] = static_cast<char>('0' + nodeId - 1);
            ++i;
            continue;
        }
        slot[out++] = text[i];
    }
    // Only the node's two digits are replaced; the warning's two stay as copied. The length does
    // not change, so a text that fits for #1 fits for the others.
    slot[0] = hexDigit(nodeId >> 4);
    slot[1] = hexDigit(nodeId);
    return slot;
}

// Slots that no row fills stay zero and read as empty texts.
constexpr Table makeCatalogue()
{
    Table table {};
    put(table, 0, 0, kPlaceHolder);
    for (const ListedRow& row : kListedRows) {
        for (std::size_t w = 0; w < row.texts.size(); ++w) put(table, row.nodeId, w, row.texts[w]);
    }
    for (int node = 3; node <= 7; ++node) {
        for (std::size_t w = 0; w < kSharedFanHeaterWarnings; ++w) {
            const Slot derived = forFanHeater(kFanHeater1[w], node);
            // The view is made from the pointer so that it ends at the first zero; a view of the
            // whole slot would be as long as the slot and put would refuse it.
            put(table, node, w, std::string_view(derived.data()));
        }
    }
    return table;
}

constexpr Table kCatalogue = makeCatalogue();

// Both numbers are checked, because a warning number too large for its row would otherwise reach a
// slot of another node.
constexpr bool inCatalogue(WarningCode code)
{
    return code.nodeId >= 0 && code.nodeId < kCatalogueNodes && code.warningId >= 0 &&
           code.warningId < kCatalogueWarnings;
}

// Anything but 0 to 9 and capital A to F counts as 0, small letters included.
constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Digits beyond the end of the text count as 0. In "0E05", position 0 gives 0 * 16 + 14 = 14 and
// position 2 gives 5.
constexpr int hexPair(std::string_view text, std::size_t at)
{
    const int high = at < text.size() ? hexValue(text[at]) : 0;
    const int low = at + 1 < text.size() ? hexValue(text[at + 1]) : 0;
    return high * 16 + low;
}

}  // namespace

// An unknown code and a code without a listed text both give an empty view, so a caller cannot
// tell them apart.
std::string_view warningText(WarningCode code)
{
    if (!inCatalogue(code)) return {};
    return kCatalogue[static_cast<std::size_t>(code.nodeId * kCatalogueWarnings + code.warningId)].data();
}

std::string_view nodeName(int nodeId)
{
    if (nodeId < 0 || nodeId >= kCatalogueNodes) return {};
    return kNodeNames[static_cast<std::size_t>(nodeId)];
}

// Reads just the first four characters and reports no error: an empty text gives (0, 0). The
// numbers are not checked against the catalogue's size; warningText does that itself.
WarningCode codeFromText(std::string_view text)
{
    // The place holder is entry (0, 0), though its "AC" would read as hexadecimal.
    if (text == kPlaceHolder) return {0, 0};
    return {hexPair(text, 0), hexPair(text, 2)};
}

}  // namespace pelarin::warnings
