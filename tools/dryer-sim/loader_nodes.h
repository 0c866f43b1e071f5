#pragma once
// The controller nodes behind the Display I/O node as the loader sees them:
// address, type, versions, status flags and a flash memory each.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace dryersim {

inline constexpr std::size_t kFlashSize = 65536;

// Node types as the scan reports them.
inline constexpr std::uint8_t kTypeMoistureControl = 0;
inline constexpr std::uint8_t kTypeDisplayIo = 8;
inline constexpr std::uint8_t kTypeMainIo = 9;
inline constexpr std::uint8_t kTypeFanHeater = 10;
inline constexpr std::uint8_t kTypeFanHeaterInterface = 11;

struct LoaderNode {
    std::uint8_t address = 0;
    std::uint8_t type = 0;
    std::uint8_t bootVersion = 0;  // shown as value / 100 . value % 100
    std::uint8_t appVersion = 0;
    std::uint8_t status = 1;       // 1 nothing to report, 2 invalid address, 4 conflicting address
    std::vector<std::uint8_t> flash;

    // A node as it comes from the factory: flash holding an older program
    // (a pattern that is not erased flash), so a skipped erase or block shows.
    static LoaderNode make(std::uint8_t address, std::uint8_t type, std::uint8_t boot, std::uint8_t app,
                           std::uint8_t status = 1);
};

// Display I/O, three Fan/Heaters, Main I/O and Moisture Control.
std::vector<LoaderNode> defaultLoaderNodes();

// A type given as a number or as di, mi, mc, fh or fhi.
bool parseNodeType(const std::string& text, std::uint8_t& type);
// A version given as a byte (105) or as major.minor (1.05).
bool parseVersion(const std::string& text, std::uint8_t& version);
// One node from "ADDRESS TYPE BOOT APP [FLAGS]"; false with `error` set when malformed.
bool parseNode(const std::vector<std::string>& words, LoaderNode& node, std::string& error);
// A node file: a node per line, '#' starts a comment.
bool parseNodeFile(std::istream& in, std::vector<LoaderNode>& nodes, std::string& error);

}  // namespace dryersim
