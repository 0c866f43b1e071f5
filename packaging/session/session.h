#pragma once
// pelarin-session: the kiosk service's supervisor. It starts the panel's
// first program and stays until every program of the hand-over chain has
// ended: the programs start one another detached (setsid, double fork), so
// it takes them on as their subreaper. Only when none is left does it start
// the first program again, later each time the chain keeps ending quickly.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pelarin::session {

using Millis = std::chrono::milliseconds;

// How long to wait before starting the chain again.
struct RestartPolicy {
    Millis first {1000};    // after a chain that ran for `steady` or longer
    Millis longest {30000}; // the wait doubles up to this while chains end quickly
    Millis steady {60000};

    // The wait after a chain that ran `ranFor`, given the wait before it
    // (negative: none yet).
    Millis next(Millis ranFor, Millis previous) const;
};

struct SessionOptions {
    std::vector<std::string> command;  // the first program and its arguments
    RestartPolicy restart;
    Millis stopGrace {5000};           // TERM to KILL when the session is told to stop
};

// Every process below `root` (children, their children, ...), from
// /proc/PID/task/TID/children; parents before their children.
std::vector<pid_t> descendants(pid_t root);

// Runs until TERM, INT or HUP; then ends every program still running and
// returns the exit code (0, or 1 when the supervisor could not be set up).
int runSession(const SessionOptions& options);

// The options of the command line; `error` says what is wrong when the
// result has no command. `help` is set for --help.
SessionOptions parseSessionOptions(const std::vector<std::string>& args, std::string& error, bool& help);

std::string sessionUsage();

}  // namespace pelarin::session
