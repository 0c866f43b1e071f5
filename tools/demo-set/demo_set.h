#pragma once
// A program set to try the loader with: firmware-like images for the four
// node types as Intel HEX files, and the dryer program files as small
// launcher scripts that run this build's programs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demoset {

struct HexSpec {
    std::string file;   // DI.HEX, FH.HEX, MI.HEX, MC.HEX
    std::size_t bytes;  // image size
    std::uint16_t base; // first address
    std::uint8_t seed;  // makes each file's bytes its own
};

// The four files of a set, sized like small node programs.
std::vector<HexSpec> defaultHexFiles();

// Bytes that look like a program: no long runs of 0xFF, different per seed.
std::vector<std::uint8_t> firmwareBytes(std::size_t count, std::uint8_t seed);

struct SetOptions {
    std::filesystem::path disk;
    std::string name = "VAV_IROVO_D001";
    std::filesystem::path bin;      // where PelarinDryer is; empty: the program files only say what they are
    std::filesystem::path pidFile;  // StartDryer.exe writes its process id here (the demo ends it)
    std::vector<std::string> omit;  // files left out
    std::vector<HexSpec> hexFiles = defaultHexFiles();
};

// Writes the set's folder; false with `error` set when a file cannot be written.
bool writeSet(const SetOptions& options, std::string& error);

}  // namespace demoset
