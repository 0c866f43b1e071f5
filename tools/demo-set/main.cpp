// make-demo-set: writes a program set to try BootLoader with (see --help).

#include "demo_set.h"

#include <cstdlib>
#include <iostream>

// Returns 0 on success or --help, 1 when the set can't be written and 2 for a bad command line.
int main(int argc, char** argv)
{
    demoset::SetOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it. At the end of the line it gives null, so
        // the option's condition fails and the chain ends in the bad option message.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help") {
            std::cout << "Usage: make-demo-set --disk DIR [--set NAME] [--bin DIR] [--pid-file FILE] [--omit FILE]...\n"
                         "                     [--size BYTES]\n"
                         "Writes the program set DIR/NAME (default VAV_IROVO_D001): DI.HEX, FH.HEX, MI.HEX and\n"
                         "MC.HEX with firmware-like images, and StartDryer.exe, PelarinDryer.exe and Dryer.exe as\n"
                         "launcher scripts (PelarinDryer.exe runs DIR/PelarinDryer of --bin; StartDryer.exe writes\n"
                         "its process id to --pid-file and runs the disk's PelarinDryer.exe). --omit leaves a file out;\n"
                         "--size makes every image that many bytes (1 to 65279).\n";
            return 0;
        }
        if (a == "--disk" && (v = value())) o.disk = v;
        else if (a == "--set" && (v = value())) o.name = v;
        else if (a == "--bin" && (v = value())) o.bin = v;
        else if (a == "--pid-file" && (v = value())) o.pidFile = v;
        else if (a == "--omit" && (v = value())) o.omit.emplace_back(v);
        else if (a == "--size" && (v = value()) && std::atol(v) >= 1 && std::atol(v) <= 65535 - 0x100) {
            // Only the sizes in this run's options change; bases and seeds stay, so the images
            // still differ.
            for (auto& h : o.hexFiles) h.bytes = static_cast<std::size_t>(std::atol(v));
        }
        else {
            std::cerr << "make-demo-set: bad option '" << a << "' (see --help)\n";
            return 2;
        }
    }
    if (o.disk.empty()) {
        std::cerr << "make-demo-set: --disk is needed (see --help)\n";
        return 2;
    }
    std::string error;
    if (!demoset::writeSet(o, error)) {
        std::cerr << "make-demo-set: " << error << "\n";
        return 1;
    }
    std::cout << "make-demo-set: wrote " << (o.disk / o.name).string() << "\n";
    return 0;
}
