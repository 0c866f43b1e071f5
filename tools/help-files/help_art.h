#pragma once
// Help pictures (24-bit BMP, sized for the help dialog's free area) and help
// texts (CR LF lines, tab-indented) for a few warnings, with the four frames
// of the rear discharge door animation. Needs a QGuiApplication for fonts.

#include <filesystem>
#include <string>
#include <vector>

namespace pelarin::helpart {

// The width and height of every picture.
inline constexpr int kPictureWidth = 430;
inline constexpr int kPictureHeight = 270;

// Writes the files into `folder` (created when missing); the names of the
// files written, or empty when one could not be written.
std::vector<std::string> writeHelpFiles(const std::filesystem::path& folder);

}  // namespace pelarin::helpart
