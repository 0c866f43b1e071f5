#pragma once
// pelarin-web put together: the store, the fleet restored from it, the
// subscriber, the HTTP server, and the one server thread (Qt's event loop)
// that moves messages from the subscriber into the fleet and the store.

#include "web/web_options.h"

#include <string>

namespace pelarin::web {

// Runs until TERM or INT; the process's exit code (2: bad setting, with one
// line on stderr).
int runWebServer(const WebOptions& options);

// --add-user / --remove-user: the password from standard input (no echo
// from a terminal, asked twice).
int manageUsers(const WebOptions& options);

}  // namespace pelarin::web
