/*
 * Fills a folder with complete demo program sets and puts a launcher on a demo disk. makeDemoSets
 * builds each set from nothing: HEX images and a system image from pseudoBytes, pictures from
 * warningBitmap, scripts from launcher, and short texts, all stored through write. Pauses between
 * the first files give them separate times. Both public functions report by string, where empty
 * means success.
 */
#include "demo_sets.h"

#include "hex_text.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>

namespace demousb {

namespace fs = std::filesystem;

namespace {

// Makes the parent folder when needed, so subfolders such as SystemFiles appear with their first
// file. With `program` set the file also becomes executable, and failing at that counts as a
// failed write.
bool write(const fs::path& file, const std::string& content, bool program = false)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) return false;
    if (program)
        fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
    return !ec;
}

// Creation order is listing order; the file system's clock is coarse.
void nextCreationTime() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

std::string shellQuoted(const std::string& s)
{
    // Each single quote in the text closes the quoted word, adds an escaped quote and opens it
    // again, so the shell sees the path unchanged.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A program of the set: on this platform a launcher of the one built here.
std::string launcher(const fs::path& bin, const std::string& program, const std::string& what)
{
    const std::string target = shellQuoted((bin / program).string());
    return "#!/bin/sh\n"
           "# " + what + " (demo stand-in: starts the " + program + " built with this tree).\n"
           "if [ -x " + target + " ]; then exec " + target + " \"$@\"; fi\n"
           "echo \"" + program + " is not built in " + bin.string() + "\" >&2\n"
           "exit 1\n";
}

// Deterministic bytes standing in for a firmware image or a system image.
std::vector<unsigned char> pseudoBytes(std::size_t n, unsigned seed)
{
    std::vector<unsigned char> bytes(n);
    // The + 1 gives seed 0 a start of 1; from 0 the shifts below would yield nothing but zeros.
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    return bytes;
}

// A small 24-bit BMP: a yellow warning triangle on white.
std::string warningBitmap(int width, int height, unsigned char tint)
{
    // BMP rows fill whole groups of four bytes: 5 pixels take 15 bytes and are padded to 16, while
    // 64 pixels take 192 and need no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * height);
    std::string bmp;
    // Both helpers write the low byte first, as BMP needs, whatever the byte order of the machine.
    auto put16 = [&](std::uint16_t v) { bmp += static_cast<char>(v & 0xFF), bmp += static_cast<char>(v >> 8); };
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp += "BM";
    // Size of the whole file: 14 bytes of file header, 40 of info header, then the pixels. A 64 by
    // 48 picture gives 54 + 9216 = 9270.
    put32(54 + imageSize);
    put32(0);
    // Offset of the pixels from the start of the file; it must match the length of the headers
    // written here.
    put32(54);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageSize);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {  // bottom row first
        std::string row;
        const int halfWidth = (height - 1 - y) * width / (2 * height);
        for (int x = 0; x < width; ++x) {
            const bool inside = std::abs(x - width / 2) <= (width / 2 - halfWidth) && y > 2;
            // BMP stores a pixel as blue, green, red, so `tint` is the green part.
            row += inside ? std::string {static_cast<char>(0x20), static_cast<char>(tint), static_cast<char>(0xF0)}
                          : std::string(3, static_cast<char>(0xFF));
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

}  // namespace

std::string makeDemoSets(const fs::path& usb, const fs::path& bin)
{
    struct Firmware {
        const char* file;
        unsigned size;
    };
    const Firmware firmware[] {{"DI.HEX", 3072}, {"FH.HEX", 4096}, {"MI.HEX", 3584}, {"MC.HEX", 2560}};
    unsigned release = 0;
    for (const std::string& name : kDemoSets) {
        ++release;
        const fs::path set = usb / name;
        std::error_code ec;
        fs::remove_all(set, ec);
        // create_directories returns true only for a folder it has made, so an old set that could
        // not be removed ends in a failure here instead of being mixed with new files.
        bool ok = fs::create_directories(set, ec);
        nextCreationTime();
        for (const auto& f : firmware) {
            // The seed joins release and size, so the same file differs between sets: DI.HEX uses
            // 16 + 3072 = 3088 in the first and 32 + 3072 = 3104 in the second. Once `ok` is false
            // the later writes are skipped, and the check at the end of the round reports the set.
            ok = ok && write(set / f.file, pelarin::hextext::hexText(pseudoBytes(f.size, release * 16 + f.size), 0x0000));
            nextCreationTime();
        }
        ok = ok && write(set / "PelarinDryer.exe", launcher(bin, "PelarinDryer", "The operator panel"), true);
        nextCreationTime();
        ok = ok && write(set / "BootLoader.exe", launcher(bin, "BootLoader", "The node firmware loader"), true);
        nextCreationTime();
        ok = ok && write(set / "ReleaseNotes.txt",
                         "Dryer program " + name + "\r\nRelease " + std::to_string(release) +
                             " of the demo program set.\r\n");
        const auto image = pseudoBytes(96 * 1024, release);
        ok = ok && write(set / "SystemFiles" / "nk.bin", std::string(image.begin(), image.end()));
        ok = ok && write(set / "SystemFiles" / "config.sys", "[panel]\r\ndisplay=640x480\r\nrelease=" +
                                                                   std::to_string(release) + "\r\n");
        for (int warning : {5, 6}) {
            const std::string base = "NID_02_WARNING_ID_0" + std::to_string(warning);
            ok = ok && write(set / "WarningBitmaps" / (base + ".bmp"),
                             warningBitmap(64, 48, static_cast<unsigned char>(0x90 + 0x20 * warning)));
            ok = ok && write(set / "WarningBitmaps" / (base + ".txt"),
                             "Fan/Heater warning " + std::to_string(warning) + ": check the burner and its air switch.\r\n");
        }
        ok = ok && write(set / "Manuals" / "Operator Manual.txt",
                         "Grain dryer operator manual (demo), program set " + name + ".\r\n");
        if (!ok) return "cannot write the program set " + set.string();
    }
    return {};
}

std::string makeDemoDisk(const fs::path& disk, const fs::path& bin)
{
    std::error_code ec;
    fs::create_directories(disk, ec);
    const fs::path start = disk / "StartDryer.exe";
    // A launcher already there is kept as it is, even if it starts a program from another `bin`.
    if (fs::exists(start, ec)) return {};
    if (!write(start, launcher(bin, "PelarinDryer", "The outside launcher of the dryer program"), true))
        return "cannot write " + start.string();
    return {};
}

}  // namespace demousb
