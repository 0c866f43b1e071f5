/*
 * Tests the dialogue that offers old program sets for deletion once the disk holds at least two. A
 * test makes set folders in a chosen order, then check() runs checkOldSets with scripted replies
 * and keeps the questions it asked. captions() condenses those into short strings, so one
 * comparison covers both which sets were offered and in what order. Free space and a set that
 * refuses to go are decided by the FileAccess subclass, and the rest works on real folders in a
 * temporary directory.
 */
#include "installer/old_sets.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::installer;
namespace fs = std::filesystem;

namespace {

class FixedSpace : public FileAccess {
public:
    std::optional<std::uint64_t> freeBytes(const fs::path&) override { return bytes; }
    std::error_code removeSet(const fs::path& set) override
    {
        // Compares the last path component, so `stuck` holds a bare set name. While it is empty no
        // set folder matches and the real removal runs.
        if (set.filename() == stuck) return std::make_error_code(std::errc::device_or_resource_busy);
        return FileAccess::removeSet(set);
    }
    std::optional<std::uint64_t> bytes;
    std::string stuck;
};

class OldSets : public ::testing::Test {
protected:
    // Local sets, created (and so listed) in this order.
    void makeLocalSets(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            fs::create_directories(disk / n);
            // Without the pause two folders could get the same creation time, and their place in
            // the listing would be uncertain.
            test::nextCreationTime();
        }
    }
    // Answers from a script, in order; records every question.
    OldSetResult check(std::vector<Reply> answers)
    {
        std::size_t next = 0;
        return checkOldSets(
            disk,
            [&](const Question& q) {
                asked.push_back(q);
                // When the script runs out, further questions get No, so an unexpected one counts
                // as declined and still shows up in `asked`.
                return next < answers.size() ? answers[next++] : Reply::No;
            },
            access);
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> c;
        // Delete questions share one caption and carry the set name as their text, so the two are
        // merged: text VAV_IROVO_D101 becomes "Delete VAV_IROVO_D101".
        for (const auto& q : asked) c.push_back(q.caption == "Delete the following?" ? "Delete " + q.text : q.caption);
        return c;
    }

    test::TempDir dir;
    fs::path disk = dir / "disk";
    FixedSpace access;
    // Grows over repeated check() calls; a test that counts questions per call has to clear it in
    // between.
    std::vector<Question> asked;
};

}  // namespace

TEST_F(OldSets, FewerThanTwoSetsAskNothing)
{
    // Nothing has created the disk folder yet, so this call covers a missing folder as well as too
    // few sets.
    check({});
    makeLocalSets({"VAV_IROVO_D101"});
    check({});
    EXPECT_TRUE(asked.empty());
}

TEST_F(OldSets, TheOldestIsOfferedFirstADeclinedSetIsNotOfferedAgainAndTheLastListedIsKept)
{
    makeLocalSets({"VAV_IROVO_D105", "VAV_IROVO_D101", "VAV_IROVO_D103"});

    // Yes starts the deletions, No declines D101, Yes deletes D105. D103 is the last listed, so no
    // fourth question comes.
    const OldSetResult result = check({Reply::Yes, Reply::No, Reply::Yes});

    EXPECT_EQ(captions(), (std::vector<std::string> {" TOO MANY OLD DRYER PROGRAM FILES!", "Delete VAV_IROVO_D101",
                                                      "Delete VAV_IROVO_D105"}));
    EXPECT_EQ(asked[0], tooManyOldSetsQuestion());
    EXPECT_EQ(asked[1].buttons, Buttons::YesNo);
    EXPECT_EQ(asked[1].icon, Icon::Exclamation);
    EXPECT_EQ(result.deleted, (std::vector<std::string> {"VAV_IROVO_D105"}));
    EXPECT_TRUE(fs::exists(disk / "VAV_IROVO_D101"));
    EXPECT_FALSE(fs::exists(disk / "VAV_IROVO_D105"));
    EXPECT_TRUE(fs::exists(disk / "VAV_IROVO_D103"));
}

TEST_F(OldSets, WithTwoSetsTheFirstListedIsOffered)
{
    // D101 is the smaller name but the last listed, so it is ruled out before names are compared
    // and D102 is offered.
    makeLocalSets({"VAV_IROVO_D102", "VAV_IROVO_D101"});

    check({Reply::Yes, Reply::Yes});

    EXPECT_EQ(captions(), (std::vector<std::string> {" TOO MANY OLD DRYER PROGRAM FILES!", "Delete VAV_IROVO_D102"}));
    EXPECT_FALSE(fs::exists(disk / "VAV_IROVO_D102"));
    EXPECT_TRUE(fs::exists(disk / "VAV_IROVO_D101"));
}

TEST_F(OldSets, TheLowSpaceQuestionComesBelow6144kBFree)
{
    // The limit is 6144 * 1024 = 6291456 bytes: one byte less still asks, exactly that many does
    // not.
    const struct {
        std::uint64_t bytes;
        bool asked;
    } cases[] {{6143ull * 1024, true}, {6144ull * 1024 - 1, true}, {6144ull * 1024, false}, {8ull << 40, false}};
    makeLocalSets({"VAV_IROVO_D102", "VAV_IROVO_D101"});
    for (const auto& c : cases) {
        asked.clear();
        access.bytes = c.bytes;
        // Declining both questions leaves the two sets on the disk for the next case.
        check({Reply::No, Reply::No});
        ASSERT_EQ(asked.size(), c.asked ? 2u : 1u) << c.bytes;
        if (c.asked) {
            // The kB figure is rounded down, so 6291455 bytes are shown as 6143 kB.
            EXPECT_EQ(asked[1], lowMemoryQuestion(c.bytes / 1024));
        }
    }
    EXPECT_EQ(lowMemoryQuestion(6143).text,
              "Memory is low (6143 kB) due to old dryer program files. \n It is recommended that all but one of the old "
              "files \n be deleted.  Delete the old files?");
}

TEST_F(OldSets, FreeSpaceIsCountedIn64Bits)
{
    access.bytes = 8ull << 40;  // 8 TiB: more kB than 32 bits hold
    // 8 TiB is 8589934592 kB, exactly twice 2^32. Cut to 32 bits it would read 0, and a huge disk
    // would look full.
    EXPECT_EQ(freeKb(disk, access), 8ull << 30);
}

TEST_F(OldSets, YesToTheLowSpaceQuestionRunsTheDeletions)
{
    makeLocalSets({"VAV_IROVO_D102", "VAV_IROVO_D101"});
    access.bytes = 1024;

    // No turns down the first offer, but Yes to the low-space question leads to the same deletion
    // questions.
    check({Reply::No, Reply::Yes, Reply::Yes});

    EXPECT_EQ(captions(), (std::vector<std::string> {" TOO MANY OLD DRYER PROGRAM FILES!", " REMOVE OLD DRYER FILES?",
                                                      "Delete VAV_IROVO_D102"}));
    EXPECT_FALSE(fs::exists(disk / "VAV_IROVO_D102"));
}

TEST_F(OldSets, ASetIsDeletedWithEverythingInItWithoutFollowingLinks)
{
    makeLocalSets({"VAV_IROVO_D101", "VAV_IROVO_D102"});
    test::TempDir outside;
    test::writeFile(outside / "keep.txt", "elsewhere");
    test::writeFile(disk / "VAV_IROVO_D101" / "DI.HEX", "x");
    test::writeFile(disk / "VAV_IROVO_D101" / "Notes" / "deep" / "a.txt", "x");
    // A removal that went through this link would empty `outside`, which the check of keep.txt at
    // the end would show.
    fs::create_directory_symlink(outside.path(), disk / "VAV_IROVO_D101" / "linked");
    fs::create_symlink(outside / "keep.txt", disk / "VAV_IROVO_D101" / "keep.lnk");

    check({Reply::Yes, Reply::Yes});

    EXPECT_FALSE(fs::exists(fs::symlink_status(disk / "VAV_IROVO_D101")));
    EXPECT_EQ(test::readFile(outside / "keep.txt"), "elsewhere");
}

TEST_F(OldSets, ASetThatCannotBeDeletedIsReportedAndNotOfferedAgain)
{
    makeLocalSets({"VAV_IROVO_D101", "VAV_IROVO_D102", "VAV_IROVO_D103"});
    access.stuck = "VAV_IROVO_D101";

    // The third reply, Ok, answers the failure message and not a deletion. D101 is still on the
    // disk afterwards, yet the next offer is D102.
    const OldSetResult result = check({Reply::Yes, Reply::Yes, Reply::Ok, Reply::Yes});

    EXPECT_EQ(captions(), (std::vector<std::string> {" TOO MANY OLD DRYER PROGRAM FILES!", "Delete VAV_IROVO_D101",
                                                      " COULD NOT DELETE OLD DRYER FILES", "Delete VAV_IROVO_D102"}));
    EXPECT_EQ(asked[2].text, "Could not delete all of VAV_IROVO_D101 from the Hard Disk:\nDevice or resource busy");
    EXPECT_EQ(result.failed, (std::vector<std::string> {"VAV_IROVO_D101"}));
    EXPECT_EQ(result.deleted, (std::vector<std::string> {"VAV_IROVO_D102"}));
}
