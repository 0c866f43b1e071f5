/*
 * Decides which names are acceptable as file names or readable in a log, and puts the program sets
 * of a volume in order of age. Both name functions walk the bytes through one UTF-8 decoder, so
 * the sequences refused in a file name are the ones masked in the log. The set list comes out
 * oldest first, and the choice of a set to delete relies on that, since it leaves the last entry
 * alone.
 */
#include "installer/set_names.h"

#include "platform/ce_paths.h"
#include "platform/file_times.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace pelarin::installer {

namespace fs = std::filesystem;

namespace {

// Length of the UTF-8 sequence starting at `s[i]`, 0 when it is not a valid one.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    // The lead byte gives the length and the first payload bits; a stray continuation byte (0x80
    // to 0xBF) matches no pattern and is refused.
    if ((b & 0xE0) == 0xC0) n = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) n = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) n = 4, cp = b & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates, beyond Unicode and the C1 controls are refused.
    constexpr std::uint32_t kMin[] {0, 0, 0x80, 0x800, 0x10000};
    // With the bytes C0 AF, n is 2 and cp is 0x2F, below kMin[2] = 0x80, so a slash spelled in two
    // bytes does not slip past the ASCII check.
    if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || (cp >= 0x80 && cp < 0xA0)) return 0;
    return n;
}

bool refusedAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
}

}  // namespace

bool isSafeFileName(std::string_view name)
{
    // The size is in bytes, not characters. Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name.size() > 255 || name.front() == '.' || name.back() == '.' || name.back() == ' ')
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = utf8Length(name, i);
        if (n == 0 || (n == 1 && refusedAscii(name[i]))) return false;
        i += n;
    }
    return true;
}

std::string printableName(std::string_view name)
{
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = utf8Length(name, i);
        if (n == 0 || (n == 1 && static_cast<unsigned char>(name[i]) < 0x20) || (n == 1 && name[i] == 0x7F)) {
            shown += '?';
            ++i;
        } else {
            shown += name.substr(i, n);
            i += n;
        }
    }
    return shown;
}

std::vector<std::string> listProgramSets(const fs::path& volume)
{
    struct Found {
        std::string name;
        platform::FileTime created;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (fs::directory_iterator it(volume, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!platform::isProgramSetName(name)) continue;
        // A separate error code, since ec steers the loop: an entry that cannot be examined is
        // skipped and the listing goes on.
        std::error_code sec;
        // symlink_status: a link to a folder is not a set.
        if (!fs::is_directory(it->symlink_status(sec))) continue;
        const auto created = platform::creationTime(it->path());
        if (!created) continue;
        found.push_back({name, *created});
    }
    // Equal creation times fall back to the name, so the order does not depend on how the
    // directory is read.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.created != b.created) return a.created < b.created;
        return a.name < b.name;
    });
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.name));
    return names;
}

std::string pickOldestSet(const std::vector<std::string>& listed, const std::set<std::string>& declined)
{
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::string best;
    std::string bestUpper;
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
        if (declined.count(listed[i])) continue;
        const std::string u = upper(listed[i]);
        if (best.empty() || u < bestUpper) {
            best = listed[i];
            bestUpper = u;
        }
    }
    return best;
}

}  // namespace pelarin::installer
