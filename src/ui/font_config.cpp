/*
 * Runs FcInit on a background thread; the joinable test lets wait() be called more than once.
 */
#include "ui/font_config.h"

#include <fontconfig/fontconfig.h>

namespace pelarin::ui {

FontConfigReader::FontConfigReader() : reader_([] { FcInit(); }) {}

FontConfigReader::~FontConfigReader() { wait(); }

void FontConfigReader::wait()
{
    if (reader_.joinable()) reader_.join();
}

}  // namespace pelarin::ui
