#pragma once
// The panel's vocabulary for shutdown warnings: the catalogue texts of
// (node id, warning number) and the display names of the nodes.

#include <cstddef>
#include <string_view>

namespace pelarin::warnings {

inline constexpr int kCatalogueNodes = 16;
inline constexpr int kCatalogueWarnings = 30;
inline constexpr std::size_t kCatalogueSlot = 100;  // a text holds at most 99 characters

struct WarningCode {
    int nodeId = 0;
    int warningId = 0;
    friend bool operator==(const WarningCode&, const WarningCode&) = default;
};

// The catalogue text of a warning; empty for a pair without an entry,
// including node ids above 15 and warning numbers above 29.
std::string_view warningText(WarningCode code);

// The display name of a node; empty for any id outside 1 to 15.
std::string_view nodeName(int nodeId);

// Reads a warning back from the first four characters of a catalogue text:
// two pairs of upper-case hexadecimal digits, any other character (or a
// missing one) counting as 0. "PLACE HOLDER MESSAGE", entry (0, 0), gives
// node 0, warning 0.
WarningCode codeFromText(std::string_view text);

}  // namespace pelarin::warnings
