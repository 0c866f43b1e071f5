/*
 * Loads a warning's help file as list lines: the warning gives a file name, the name a mapped
 * path, and the bytes there are split and converted. An unmapped or unreadable path gives the
 * fallback line, while an empty file gives no lines.
 */
#include "warnings/help_text.h"

#include "warnings/code_page.h"
#include "warnings/help_files.h"

#include <fstream>
#include <system_error>

namespace pelarin::warnings {

namespace fs = std::filesystem;

std::vector<std::string> splitHelpText(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool hidden = false;
    for (char c : bytes) {
        if (c == '\n') {
            // A tab can overshoot the limit: at 498 bytes it makes 502, cut back to 500 here.
            if (line.size() > kHelpLineMaxChars) line.resize(kHelpLineMaxChars);
            lines.push_back(fromCodePage(line));
            line.clear();
            hidden = false;
            continue;
        }
        if (hidden || line.size() >= kHelpLineMaxChars) continue;
        if (c == '\r') hidden = true;
        else if (c == '\t') line += "    ";
        else line += c;
    }
    return lines;
}

std::vector<std::string> readHelpText(const fs::path& file)
{
    std::error_code ec;
    std::ifstream in;
    if (fs::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) return {std::string(kNoTextFile)};
    std::string bytes(kHelpTextMaxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits but not bad, so it still counts as
    // read.
    if (in.bad()) return {std::string(kNoTextFile)};
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return splitHelpText(bytes);
}

std::vector<std::string> readHelpText(const platform::CePaths& paths, WarningCode code)
{
    const auto file = paths.map(helpFilePath(helpTextName(code)));
    if (!file) return {std::string(kNoTextFile)};
    return readHelpText(*file);
}

}  // namespace pelarin::warnings
