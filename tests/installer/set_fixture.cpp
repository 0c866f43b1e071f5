/*
 * Builds the program sets the installer tests work on and reads folders back into maps that can be
 * compared. makeProgramSet and cleanCopyLog belong together: the second spells out the log for
 * exactly the files, and the order, that the first creates. A file added, renamed or moved in one
 * needs the same change in the other.
 */
#include "set_fixture.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace pelarin::test {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the contents are in the file
    // before the function returns. An existing file is overwritten.
    std::ofstream(file, std::ios::binary) << content;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a test cannot tell it from an
    // empty file.
    return {std::istreambuf_iterator<char>(in), {}};
}

void nextCreationTime() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }

void makeProgramSet(const fs::path& usb, const std::string& name, const std::string& tag)
{
    const fs::path set = usb / name;
    // Listed in this order, which is not the order of their names.
    writeFile(set / "DI.HEX", ":0400000001020304F2\n:00000001FF\n" + tag);
    // The pauses fix the listing order as DI, FH, BootLoader, PelarinDryer; sorted by name,
    // BootLoader.exe would come first.
    nextCreationTime();
    writeFile(set / "FH.HEX", ":020000000A0BE9\n:00000001FF\n" + tag);
    nextCreationTime();
    writeFile(set / "BootLoader.exe", "#!/bin/sh\n# boot loader " + tag + "\n");
    nextCreationTime();
    writeFile(set / "PelarinDryer.exe", "#!/bin/sh\n# panel " + tag + "\n");
    // The filler makes nk.bin the bulk of the set, which the test with 2048 bytes free relies on.
    writeFile(set / "SystemFiles" / "nk.bin", std::string(3000, 'k') + tag);
    writeFile(set / "SystemFiles" / "config.sys", "config " + tag);
    writeFile(set / "WarningBitmaps" / "NID_02_WARNING_ID_05.bmp", "BM picture " + tag);
    writeFile(set / "WarningBitmaps" / "NID_02_WARNING_ID_05.txt", "help text " + tag);
    writeFile(set / "Manuals" / "Operator Manual.pdf", "%PDF manual " + tag);
}

std::vector<std::string> cleanCopyLog(const std::string& set)
{
    const auto copying = [&](const std::string& file) {
        return "Copying " + set + "\\" + file + " to Hard Disk of Dryer.  Please wait.";
    };
    return {
        copying("DI.HEX"),
        copying("FH.HEX"),
        copying("BootLoader.exe"),
        copying("PelarinDryer.exe"),
        "Installing Bootloader.exe to Hard Disk",
        "Attempting to Install System Files.",
        "Installing \\Hard Disk\\nk.bin",
        "\\Hard Disk\\config.sys",
        copying("NID_02_WARNING_ID_05.bmp"),
        copying("NID_02_WARNING_ID_05.txt"),
        copying("Operator Manual.pdf"),
        "       ",
        "       Dryer program transfer is complete.  PRESS OK.",
        "       ",
        "NOTE:  Remove USB flash drive!",
    };
}

std::map<std::string, std::string> treeOf(const fs::path& dir)
{
    std::map<std::string, std::string> tree;
    std::error_code ec;
    // Using the error code instead of exceptions, a missing folder gives an empty map, and an
    // error on the way ends the walk with what was found so far.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir).string();
        // Looks at the entry itself, so a link is recorded as a link and not read as the file it
        // leads to.
        const auto st = it->symlink_status();
        // Directories get no entry of their own: they show only through the files in them, and an
        // empty one does not show at all.
        if (fs::is_symlink(st)) tree[rel] = "<link>";
        else if (fs::is_regular_file(st)) tree[rel] = readFile(it->path());
        else if (!fs::is_directory(st)) tree[rel] = "<other>";
    }
    return tree;
}

}  // namespace pelarin::test
