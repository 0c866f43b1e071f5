/*
 * Turns a warning's node and warning numbers into help file names, and an animation frame into one
 * of the fixed pictures.
 */
#include "warnings/help_files.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::warnings {

namespace {

constexpr int kFirstFanHeater = 2;
constexpr int kLastFanHeater = 7;

std::string helpFileName(WarningCode code, std::string_view extension)
{
    // Node 5 with warning 3 gives NID_02_WARNING_ID_03 plus the extension.
    const int node = code.nodeId >= kFirstFanHeater && code.nodeId <= kLastFanHeater ? kFirstFanHeater : code.nodeId;
    char name[64];
    std::snprintf(name, sizeof name, "NID_%02d_WARNING_ID_%02d", node, code.warningId);
    return std::string(name) + std::string(extension);
}

}  // namespace

std::string helpPictureName(WarningCode code) { return helpFileName(code, ".bmp"); }

std::string helpTextName(WarningCode code) { return helpFileName(code, ".txt"); }

std::string helpFilePath(std::string_view fileName)
{
    return std::string(kWarningBitmapsFolder) + std::string(fileName);
}

std::string_view animationPicture(int frame)
{
    // The remainder of a negative frame is zero or negative, so a whole cycle is added before the
    // second remainder: -1 becomes 6.
    const int wrapped = ((frame % kHelpAnimFrames) + kHelpAnimFrames) % kHelpAnimFrames;
    const auto last = kAnimationPictures.size() - 1;
    // Frames past the last picture hold it: 5 gives index 3.
    return kAnimationPictures[std::min(static_cast<std::size_t>(wrapped), last)];
}

std::string helpPictureToShow(WarningCode selection, int animFrame)
{
    if (selection == kAnimatedWarning) return std::string(animationPicture(animFrame));
    return helpPictureName(selection);
}

}  // namespace pelarin::warnings
