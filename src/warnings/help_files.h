#pragma once
// Names of the help pictures and texts in \Hard Disk\WarningBitmaps\, and which
// picture the help dialog shows.

#include "warnings/warning_catalogue.h"

#include <array>
#include <string>
#include <string_view>

namespace pelarin::warnings {

inline constexpr std::string_view kWarningBitmapsFolder = "\\Hard Disk\\WarningBitmaps\\";

// The rear discharge door warning shows an animation instead of its picture:
// frames 0 to 6, the last picture held for frames 3 to 6.
inline constexpr WarningCode kAnimatedWarning {14, 5};
inline constexpr int kHelpAnimFrames = 7;
inline constexpr std::array<std::string_view, 4> kAnimationPictures {"IMG_0141.bmp", "IMG_0142.bmp", "IMG_0143.bmp",
                                                                     "IMG_0144.bmp"};

// "NID_%02d_WARNING_ID_%02d.bmp" / ".txt": decimal numbers; the six
// fan/heaters (nodes 2 to 7) share the files of node 2.
std::string helpPictureName(WarningCode code);
std::string helpTextName(WarningCode code);

// The panel path of a file in the help folder.
std::string helpFilePath(std::string_view fileName);

// The animation picture for `HelpAnimFrame`; frames out of range wrap.
std::string_view animationPicture(int frame);

// The picture to load: the animation frame when the dialog shows the
// animated warning, else the selection's own picture. The warning the dialog
// was opened for decides, not whichever warning is live by then.
std::string helpPictureToShow(WarningCode selection, int animFrame);

}  // namespace pelarin::warnings
