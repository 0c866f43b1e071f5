// Scenes of the setup screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addSetupScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
