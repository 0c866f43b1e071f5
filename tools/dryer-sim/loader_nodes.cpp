/*
 * Turns built-in values or text into simulated controller nodes, each with a filled flash memory.
 * A node file is read line by line: the comment is cut off, the rest is split into words and
 * checked field by field, and a good line ends in LoaderNode::make, which the default set calls
 * directly. The text parsers return false on bad input and write their result only on success,
 * except that a failed file leaves the nodes read so far in the list.
 */
#include "loader_nodes.h"

#include "scenario.h"

#include <array>
#include <string_view>

namespace dryersim {

namespace {

struct TypeName {
    std::string_view name;
    std::uint8_t type;
};

constexpr std::array<TypeName, 5> kTypeNames {{
    {"mc", kTypeMoistureControl},
    {"di", kTypeDisplayIo},
    {"mi", kTypeMainIo},
    {"fh", kTypeFanHeater},
    {"fhi", kTypeFanHeaterInterface},
}};

}  // namespace

LoaderNode LoaderNode::make(std::uint8_t address, std::uint8_t type, std::uint8_t boot, std::uint8_t app,
                            std::uint8_t status)
{
    LoaderNode node {address, type, boot, app, status, std::vector<std::uint8_t>(kFlashSize)};
    // The mask keeps each byte below 0x80, so none can look like the 0xFF of erased flash. Address
    // 1 with version 105 starts with 7 + 105 = 112, then 143 & 127 = 15.
    for (std::size_t i = 0; i < kFlashSize; ++i)
        node.flash[i] = static_cast<std::uint8_t>((i * 31 + address * 7 + app) & 0x7F);
    return node;
}

std::vector<LoaderNode> defaultLoaderNodes()
{
    return {
        LoaderNode::make(1, kTypeDisplayIo, 2, 105),  LoaderNode::make(2, kTypeFanHeater, 2, 105),
        LoaderNode::make(3, kTypeFanHeater, 2, 105),  LoaderNode::make(4, kTypeFanHeater, 2, 105),
        LoaderNode::make(14, kTypeMainIo, 2, 105),    LoaderNode::make(15, kTypeMoistureControl, 2, 105),
    };
}

bool parseNodeType(const std::string& text, std::uint8_t& type)
{
    for (const auto& t : kTypeNames) {
        if (t.name == text) {
            type = t.type;
            return true;
        }
    }
    // Text that matches no name is tried as a number, which need not be in the table: 200 is
    // accepted.
    long v = 0;
    if (!parseNumber(text, 0, 255, v)) return false;
    type = static_cast<std::uint8_t>(v);
    return true;
}

bool parseVersion(const std::string& text, std::uint8_t& version)
{
    long major = 0, minor = 0;
    const auto dot = text.find('.');
    if (dot == std::string::npos) {
        if (!parseNumber(text, 0, 255, major)) return false;
        version = static_cast<std::uint8_t>(major);
        return true;
    }
    const std::string minorText = text.substr(dot + 1);
    // Two minor digits are required, so 1.5 is refused. 1.05 gives 105 and 2.55 gives 255, the
    // largest byte; 2.56 would be 256 and is refused.
    if (minorText.size() != 2 || !parseNumber(text.substr(0, dot), 0, 2, major) ||
        !parseNumber(minorText, 0, 99, minor) || major * 100 + minor > 255)
        return false;
    version = static_cast<std::uint8_t>(major * 100 + minor);
    return true;
}

bool parseNode(const std::vector<std::string>& w, LoaderNode& node, std::string& error)
{
    long address = 0, status = 1;
    std::uint8_t type = 0, boot = 0, app = 0;
    if (w.size() < 4 || w.size() > 5) {
        error = "a node is ADDRESS TYPE BOOT APP [FLAGS]";
        return false;
    }
    // The first bad field ends the chain, so the error names that one and node stays as it was.
    if (!parseNumber(w[0], 0, 255, address)) error = "address '" + w[0] + "' is not 0 to 255";
    else if (!parseNodeType(w[1], type)) error = "type '" + w[1] + "' is not a number or di, mi, mc, fh, fhi";
    else if (!parseVersion(w[2], boot)) error = "boot version '" + w[2] + "' is not 0 to 255 or M.mm";
    else if (!parseVersion(w[3], app)) error = "application version '" + w[3] + "' is not 0 to 255 or M.mm";
    else if (w.size() == 5 && !parseNumber(w[4], 0, 255, status)) error = "flags '" + w[4] + "' are not 0 to 255";
    else {
        node = LoaderNode::make(static_cast<std::uint8_t>(address), type, boot, app, static_cast<std::uint8_t>(status));
        return true;
    }
    return false;
}

bool parseNodeFile(std::istream& in, std::vector<LoaderNode>& nodes, std::string& error)
{
    nodes.clear();
    std::string line;
    // Blank and comment lines count too, so the number in an error matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const Words words = splitWords(line);
        if (words.empty()) continue;
        LoaderNode node;
        if (!parseNode(words, node, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
        nodes.push_back(std::move(node));
    }
    return true;
}

}  // namespace dryersim
