/*
 * Reads file times through statx and lists a folder sorted by them. listInCreationOrder filters
 * entries by kind first, then by name, and asks for the time only of those left, so statx is not
 * called for entries that are filtered out. Errors shorten the result instead of being reported: a
 * folder that cannot be opened gives an empty list.
 */
#include "platform/file_times.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace pelarin::platform {

namespace fs = std::filesystem;

static FileTime fromTimespec(std::int64_t sec, std::uint32_t nsec)
{
    using namespace std::chrono;
    return FileTime(duration_cast<system_clock::duration>(seconds(sec) + nanoseconds(nsec)));
}

std::optional<FileTime> creationTime(const fs::path& file)
{
    struct statx sx {};
    if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return std::nullopt;
    // The kernel sets this bit only when the file system supplied a birth time; without it
    // stx_btime means nothing.
    if (sx.stx_mask & STATX_BTIME) return fromTimespec(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    return fromTimespec(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
}

bool wildcardMatchNoCase(std::string_view pattern, std::string_view name)
{
    // Instead of recursing, the matcher remembers the last star and, in mark, where the text after
    // it was last tried.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With *ab and "aab", the b fails at index 1, so mark becomes 1 and "ab" then matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<ListedFile> listInCreationOrder(const fs::path& dir, std::string_view pattern, ListKind kind)
{
    std::vector<ListedFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        const bool taken = kind == ListKind::Files ? it->is_regular_file(fec)
                                                   : it->symlink_status(fec).type() == fs::file_type::directory;
        if (!taken) continue;
        const std::string name = it->path().filename().string();
        if (!pattern.empty() && !wildcardMatchNoCase(pattern, name)) continue;
        const auto created = creationTime(it->path());
        // An entry whose times cannot be read, for example one deleted during the scan, is left
        // out.
        if (!created) continue;
        files.push_back({it->path(), *created, kind == ListKind::Files ? it->file_size(fec) : 0});
    }
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        if (a.created != b.created) return a.created < b.created;
        return a.path.filename() < b.path.filename();
    });
    return files;
}

}  // namespace pelarin::platform
