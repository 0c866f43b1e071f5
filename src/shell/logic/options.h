#pragma once
// The panel's options are the ones every program shares (platform/options.h).

#include "platform/options.h"

namespace pelarin::shell {

using platform::EnvLookup;
using platform::ParseResult;
using platform::ProgramOptions;
using platform::parseOptions;
using platform::prepareFolders;
using platform::usageText;

}  // namespace pelarin::shell
