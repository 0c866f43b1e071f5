// Scenes of the installer screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addInstallerScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
