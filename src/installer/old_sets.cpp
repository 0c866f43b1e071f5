/*
 * Offers to delete old program sets when the disk holds two or more. The first question is about
 * their number; if the reply is not Yes and space is low, a second one gives the free space as the
 * reason. A Yes to either starts the same loop, which asks about one set at a time and records
 * what was deleted and what failed.
 */
#include "installer/old_sets.h"

#include "installer/set_names.h"

#include <set>
#include <system_error>

namespace pelarin::installer {

namespace fs = std::filesystem;

std::uint64_t freeKb(const fs::path& disk, FileAccess& access)
{
    // Unknown free space counts as plenty: the copy checks the space it needs anyway.
    const auto bytes = access.freeBytes(disk);
    return bytes ? *bytes / 1024 : UINT64_MAX / 1024;
}

namespace {

void deleteOldSets(const fs::path& disk, const Ask& ask, FileAccess& access, OldSetResult& result)
{
    std::set<std::string> declined;
    // One round fewer than there are sets, and a round deals with one set: of 3 sets, at most 2
    // can go.
    const std::size_t rounds = listProgramSets(disk).size() - 1;
    for (std::size_t i = 0; i < rounds; ++i) {
        // Listed afresh in each round, so sets deleted in earlier rounds are no longer candidates.
        const std::string oldest = pickOldestSet(listProgramSets(disk), declined);
        if (oldest.empty()) return;
        if (ask(deleteSetQuestion(oldest)) != Reply::Yes) {
            declined.insert(oldest);
            continue;
        }
        if (const std::error_code ec = access.removeSet(disk / oldest)) {
            // Without this the next round would pick the same set again.
            declined.insert(oldest);
            result.failed.push_back(oldest);
            ask(deleteFailedQuestion(oldest, ec.message()));
            continue;
        }
        result.deleted.push_back(oldest);
    }
}

}  // namespace

OldSetResult checkOldSets(const fs::path& disk, const Ask& ask, FileAccess& access)
{
    OldSetResult result;
    std::error_code ec;
    if (!fs::is_directory(disk, ec) || listProgramSets(disk).size() < 2) return result;
    if (ask(tooManyOldSetsQuestion()) == Reply::Yes) {
        deleteOldSets(disk, ask, access, result);
        return result;
    }
    const std::uint64_t kb = freeKb(disk, access);
    if (kb < kLowSpaceKb && ask(lowMemoryQuestion(kb)) == Reply::Yes) deleteOldSets(disk, ask, access, result);
    return result;
}

}  // namespace pelarin::installer
