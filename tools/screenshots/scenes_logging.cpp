// Scenes of the logging screens.

#include "scenes.h"

namespace pelarin::screenshots {

void addLoggingScenes(SceneTable&) {}

}  // namespace pelarin::screenshots
