#pragma once
// The panel's 8-bit code page (Windows-1252) for help texts and exports; the
// program itself keeps text in UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelarin::warnings {

// Every byte becomes one character.
std::string fromCodePage(std::string_view bytes);

// One byte per character, at most `maxBytes`; a character the code page
// lacks, or a broken UTF-8 sequence, becomes '?'.
std::string toCodePage(std::string_view utf8, std::size_t maxBytes);

}  // namespace pelarin::warnings
