// Scenes of the status screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addStatusScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
