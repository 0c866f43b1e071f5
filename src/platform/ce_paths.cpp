/*
 * Turns a panel path into a host path by picking a volume folder from the first component and
 * looking up each later one in the folder reached so far. Nothing is cached, so every call sees
 * the folders as they are then. File system errors are not reported: a failed lookup just keeps
 * the spelling given.
 */
#include "platform/ce_paths.h"

#include <cctype>
#include <system_error>
#include <vector>

namespace pelarin::platform {

namespace fs = std::filesystem;

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

CePaths::CePaths(fs::path disk, fs::path usb) : disk_(std::move(disk)), usb_(std::move(usb)) {}

bool CePaths::usbPresent() const
{
    std::error_code ec;
    return !usb_.empty() && fs::is_directory(usb_, ec);
}

fs::path findNoCase(const fs::path& dir, std::string_view name)
{
    std::error_code ec;
    // The exact spelling is tried first, so it wins over an entry that differs only in case and
    // spares the scan.
    if (fs::exists(dir / fs::path(name), ec)) return fs::path(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name)) return fs::path(entry);
    }
    return fs::path(name);
}

static std::vector<std::string_view> splitBackslash(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto cut = path.find_first_of("\\/");
        const auto part = path.substr(0, cut);
        if (!part.empty()) parts.push_back(part);
        if (cut == std::string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return parts;
}

std::optional<fs::path> CePaths::map(std::string_view cePath) const
{
    const auto parts = splitBackslash(cePath);
    if (parts.empty()) return std::nullopt;
    fs::path result;
    if (equalsNoCase(parts[0], "Hard Disk")) result = disk_;
    else if (equalsNoCase(parts[0], "Hard Disk2")) result = usb_;
    else return std::nullopt;
    // A volume without a folder must stop here, or the rest would become a path relative to the
    // working folder.
    if (result.empty()) return std::nullopt;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "." || parts[i] == "..") return std::nullopt;
        result /= findNoCase(result, parts[i]);
    }
    return result;
}

}  // namespace pelarin::platform
