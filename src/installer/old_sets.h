#pragma once
// Before every copy: old program sets on the disk, and the questions that
// offer to delete them.

#include "installer/file_ops.h"
#include "installer/installer_texts.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pelarin::installer {

using Ask = std::function<Reply(const Question&)>;

struct OldSetResult {
    std::vector<std::string> deleted;
    std::vector<std::string> failed;
};

// Asks about the old sets in `disk` and deletes those the operator agrees to.
// A set declined (or that could not be deleted) is not offered again; the set
// listed last is always kept.
OldSetResult checkOldSets(const std::filesystem::path& disk, const Ask& ask, FileAccess& access = realFileAccess());

// The disk's free space in kB.
std::uint64_t freeKb(const std::filesystem::path& disk, FileAccess& access = realFileAccess());

}  // namespace pelarin::installer
