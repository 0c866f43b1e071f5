// Scenes of the warnings screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addWarningsScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
