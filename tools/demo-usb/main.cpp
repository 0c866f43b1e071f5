// make-demo-usb: fills a folder with two demo program sets, as a USB flash
// drive for CopyPelarinFiles, and optionally a disk with its launcher.

#include "demo_sets.h"

#include <iostream>
#include <unistd.h>

// Returns 0 on success or --help, 1 when a set or the disk can't be made and 2 for a bad command
// line.
int main(int argc, char** argv)
{
    std::filesystem::path usb;
    std::filesystem::path disk;
    // On Linux this link names the running binary, so the default is its own folder, whatever the
    // working directory.
    std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that stands last without its value fails this test and is reported as unknown.
        if ((a == "--usb" || a == "--disk" || a == "--bin") && i + 1 < argc) {
            (a == "--usb" ? usb : a == "--disk" ? disk : bin) = argv[++i];
        } else if (a == "--help") {
            std::cout << "Usage: make-demo-usb --usb DIR [--disk DIR] [--bin DIR]\n"
                         "Makes the program sets VAV_IROVO_D101 and VAV_IROVO_D102 (the newer) in DIR. Their\n"
                         "programs start the ones built in --bin (default: this program's folder). With\n"
                         "--disk, also puts the launcher StartDryer.exe there.\n";
            return 0;
        } else {
            std::cerr << "make-demo-usb: unknown option '" << a << "' (see --help)\n";
            return 2;
        }
    }
    if (usb.empty()) {
        std::cerr << "make-demo-usb: --usb DIR is needed (see --help)\n";
        return 2;
    }
    // Both calls run while the list is built, before the loop looks at either result. The disk is
    // therefore attempted even if the sets failed, and only the first problem is printed.
    for (const std::string& problem : {demousb::makeDemoSets(usb, bin),
                                       disk.empty() ? std::string() : demousb::makeDemoDisk(disk, bin)}) {
        if (!problem.empty()) {
            std::cerr << "make-demo-usb: " << problem << "\n";
            return 1;
        }
    }
    std::cout << "Demo program sets in " << usb.string() << "\n";
    return 0;
}
