#pragma once

#include <cstdint>
#include <string>

namespace dryersim {

struct SimOptions {
    std::string link;          // symlink to the pty slave
    std::string port;          // a real device instead of a pty
    bool pacing = true;        // hold output to the line rate
    std::uint32_t seed = 1;
    bool dryerModel = true;    // model a running dryer; off: a plain frame image
    int speed = 1;             // model time runs this many times faster than the clock
    std::string nodesFile;     // loader side: the node set (default: the standard six)
    std::string flashDir;      // loader side: where flash images are written on `flash dump`
};

}  // namespace dryersim
