/*
 * Writes one program set into a folder of the disk: generated images as Intel HEX text, and shell
 * scripts under .exe names. writeSet drives it: it makes the folder, passes each HexSpec through
 * firmwareBytes and hexText to a file, then writes the scripts. The first failure stops the work
 * with its reason in `error`, and files written before it stay.
 */
#include "demo_set.h"

#include "hex_text.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace demoset {

namespace fs = std::filesystem;

std::vector<HexSpec> defaultHexFiles()
{
    return {
        {"DI.HEX", 12288, 0x0000, 1},
        {"FH.HEX", 9000, 0x0000, 2},
        {"MI.HEX", 7000, 0x0100, 3},  // starts one block in: erased flash before it
        {"MC.HEX", 5000, 0x0000, 4},
    };
}

std::vector<std::uint8_t> firmwareBytes(std::size_t count, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    // Xorshift can't leave zero, so the start must not be zero: seed + 1 is 1 to 256 and the
    // multiplier is odd, so the product never wraps to 0.
    std::uint32_t state = 0x9E3779B9u * (seed + 1u);
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state >> 24);
        if (b == 0xFF) b = 0xFE;  // erased flash looks different from a program
    }
    return bytes;
}

namespace {

bool writeFile(const fs::path& path, const std::string& text, bool executable, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the check below also sees errors that come late, such as a
    // full disk.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    if (executable) {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, ec);
    }
    return true;
}

// A POSIX shell word holding `text` as it is.
std::string quoted(const std::string& text)
{
    std::string q = "'";
    // A single quote can't stand inside single quotes, so it ends the word, adds an escaped quote
    // and opens a new one: it's becomes 'it'\''s'.
    for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string launcher(const SetOptions& o)
{
    std::string s = "#!/bin/sh\n# StartDryer.exe of a demo set: starts the dryer program on the disk.\n";
    // The exec below keeps the process id, so the number written here stays that of the program
    // finally run.
    if (!o.pidFile.empty()) s += "echo $$ > " + quoted(o.pidFile.string()) + "\n";
    return s + "exec \"$PELARIN_DISK/PelarinDryer.exe\" \"$@\"\n";
}

std::string panelProgram(const SetOptions& o)
{
    std::string s = "#!/bin/sh\n# PelarinDryer.exe of a demo set: the panel program of this build.\n";
    if (o.bin.empty()) return s + "echo 'PelarinDryer.exe of a demo set' >&2\nexit 1\n";
    return s + "exec " + quoted((o.bin / "PelarinDryer").string()) + " \"$@\"\n";
}

const char* const kDryerProgram =
    "#!/bin/sh\n# Dryer.exe of a demo set: kept with the set; nothing to run on this panel.\nexit 0\n";

}  // namespace

bool writeSet(const SetOptions& o, std::string& error)
{
    const fs::path folder = o.disk / o.name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    // Compares whole names exactly, case included; it covers images and scripts alike.
    auto wanted = [&](const std::string& file) { return std::find(o.omit.begin(), o.omit.end(), file) == o.omit.end(); };
    for (const HexSpec& h : o.hexFiles) {
        if (!wanted(h.file)) continue;
        const auto data = firmwareBytes(h.bytes, h.seed);
        if (!writeFile(folder / h.file, pelarin::hextext::hexText(data, h.base), false, error)) return false;
    }
    const std::pair<const char*, std::string> programs[] {
        {"StartDryer.exe", launcher(o)},
        {"PelarinDryer.exe", panelProgram(o)},
        {"Dryer.exe", kDryerProgram},
    };
    for (const auto& [file, text] : programs) {
        if (wanted(file) && !writeFile(folder / file, text, true, error)) return false;
    }
    return true;
}

}  // namespace demoset
