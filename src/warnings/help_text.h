#pragma once
// The help text of a warning, as the lines of the help dialog's list.

#include "platform/ce_paths.h"
#include "warnings/warning_catalogue.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::warnings {

inline constexpr std::size_t kHelpTextMaxBytes = 16384;
inline constexpr std::size_t kHelpLineMaxChars = 500;  // what one list line holds
inline constexpr std::string_view kNoTextFile = "NO TEXT FILE AVAILABLE.";

// Splits code-page bytes into UTF-8 lines: a line feed ends a line, a carriage
// return hides the rest of its line, a tab becomes four spaces, text after the
// last line feed is dropped, and a line is cut at kHelpLineMaxChars.
std::vector<std::string> splitHelpText(std::string_view bytes);

// The first kHelpTextMaxBytes of `file`, split; the single line kNoTextFile
// when the file cannot be read.
std::vector<std::string> readHelpText(const std::filesystem::path& file);

// The help text of a warning from the help folder.
std::vector<std::string> readHelpText(const platform::CePaths& paths, WarningCode code);

}  // namespace pelarin::warnings
