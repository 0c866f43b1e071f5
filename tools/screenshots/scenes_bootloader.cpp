// Scenes of the bootloader screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addBootLoaderScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
