#pragma once
// File creation times and directory listings in creation order, which is the
// order the panel's file system lists a folder in.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pelarin::platform {

using FileTime = std::chrono::system_clock::time_point;

// statx birth time; where the file system keeps none, the modification time.
std::optional<FileTime> creationTime(const std::filesystem::path& file);

struct ListedFile {
    std::filesystem::path path;
    FileTime created;
    std::uintmax_t size = 0;
};

// What a listing takes: regular files, or folders that are folders
// themselves (a link to a folder is not taken).
enum class ListKind { Files, Folders };

// Entries of `dir` of that kind whose names match `pattern` (a `*`/`?`
// wildcard, matched without regard to case; empty matches all), oldest
// first, ties by name.
std::vector<ListedFile> listInCreationOrder(const std::filesystem::path& dir, std::string_view pattern = {},
                                            ListKind kind = ListKind::Files);

bool wildcardMatchNoCase(std::string_view pattern, std::string_view name);

}  // namespace pelarin::platform
