#include "setup/logic/dialog_placement.h"

#include <algorithm>

namespace pelarin::setup {

Box placeOver(const Box& owner, int width, int height, int raise, const Box& screen)
{
    Box b;
    b.width = std::min(width, screen.width);
    b.height = std::min(height, screen.height);
    b.x = owner.x + (owner.width - width) / 2;
    b.y = owner.y + (owner.height - height) / 2 - raise;
    // Centred over a small owner near an edge, a large dialog would reach off
    // the screen and take its keys with it: keep all of it on the screen.
    b.x = std::clamp(b.x, screen.x, screen.x + screen.width - b.width);
    b.y = std::clamp(b.y, screen.y, screen.y + screen.height - b.height);
    return b;
}

}  // namespace pelarin::setup
