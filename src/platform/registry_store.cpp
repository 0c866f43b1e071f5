/*
 * Keeps registry values in text files, one file per root and key, under the store's folder.
 * Nothing is held in memory: read() loads the key's file on each call, and write() loads it,
 * changes one value and saves the whole file again. Key and value names are matched without regard
 * to case, keys by lower-casing the file name and values by comparison. writeDword() only lays out
 * the bytes and goes through write().
 */
#include "platform/registry_store.h"

#include "platform/ce_paths.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace pelarin::platform {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    std::vector<std::uint8_t> value;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// File format, a line per value: NAME=HEXBYTES. Names never hold '=' or a line feed.
std::vector<Entry> load(const fs::path& file)
{
    std::vector<Entry> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The hex part never holds '=', so the last one is the divider.
        const auto eq = line.rfind('=');
        if (eq == std::string::npos) continue;
        Entry e {line.substr(0, eq), {}};
        const std::string hex = line.substr(eq + 1);
        // A damaged line is skipped and the rest still load. The next write() saves only what was
        // loaded, so that line then leaves the file.
        if (hex.size() % 2 != 0) continue;
        bool ok = true;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]);
            const int lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) {
                ok = false;
                break;
            }
            // The digits 4 and F give 4 * 16 + 15 = 79. An empty hex part gives a value of no
            // bytes, which is kept.
            e.value.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        if (ok) entries.push_back(std::move(e));
    }
    return entries;
}

// These characters would break the line format: a line feed in a name would start a new entry.
bool validName(std::string_view name)
{
    return name.find_first_of("=\n\r") == std::string_view::npos;
}

}  // namespace

fs::path RegistryStore::keyFile(RegistryRoot root, std::string_view key) const
{
    std::string file = root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    file += '/';
    // Only letters, digits and '_', '-', '.' reach the file name, so no separator in a key can
    // lead to another folder. "Software\My App" becomes software__my_app.
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') file += "__";
        else if (std::isalnum(u) || c == '_' || c == '-' || c == '.') file += static_cast<char>(std::tolower(u));
        else file += '_';
    }
    return folder_ / (file + ".reg");
}

std::optional<std::vector<std::uint8_t>> RegistryStore::read(RegistryRoot root, std::string_view key,
                                                             std::string_view name) const
{
    for (const auto& e : load(keyFile(root, key))) {
        if (equalsNoCase(e.name, name)) return e.value;
    }
    return std::nullopt;
}

bool RegistryStore::write(RegistryRoot root, std::string_view key, std::string_view name,
                          const std::vector<std::uint8_t>& value)
{
    if (!validName(name)) return false;
    const fs::path file = keyFile(root, key);
    std::error_code ec;
    // A failure here is not checked, because opening the temporary file below then fails and
    // returns false.
    fs::create_directories(file.parent_path(), ec);
    auto entries = load(file);
    bool found = false;
    for (auto& e : entries) {
        if (equalsNoCase(e.name, name)) {
            e.value = value;
            found = true;
        }
    }
    // A new name is added at the end; an existing entry keeps its place and the spelling it was
    // first saved with.
    if (!found) entries.push_back({std::string(name), value});

    // The new content goes to a file beside the old one and is then renamed over it, so a reader
    // sees either the old file or the new one, never half of one.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        for (const auto& e : entries) {
            out << e.name << '=';
            // Two digits and the terminating zero.
            char hex[3];
            for (auto b : e.value) {
                std::snprintf(hex, sizeof hex, "%02X", b);
                out << hex;
            }
            out << '\n';
        }
        // Output is buffered, so a full disk may show only at the flush; testing after it keeps a
        // cut-off file from replacing the good one.
        out.flush();
        if (!out) return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

bool RegistryStore::writeDword(RegistryRoot root, std::string_view key, std::string_view name, std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    return write(root, key, name,
                 {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

}  // namespace pelarin::platform
