/*
 * Runs whole copies of a program set from a USB folder to a disk folder, both temporary, and
 * checks the resulting tree, the log lines and the reported outcome. The fixture puts a fresh set
 * on the USB folder before each test. RecordingSink lets a test step in at a chosen log line or
 * stage, and FaultyAccess makes chosen reads, writes or folder swaps fail. Where an earlier
 * installation matters, installOldCopy() makes one and remembers its tree: a run that ends before
 * the new set is in place must leave that tree as it was, while a later fault only makes the
 * result Incomplete.
 */
#include "installer/installer_texts.h"
#include "installer/set_copier.h"
#include "installer/set_names.h"
#include "set_fixture.h"
#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelarin;
using namespace pelarin::installer;
using test::readFile;
using test::treeOf;
using test::writeFile;
using ::testing::Contains;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::string kSet = "VAV_IROVO_D101";

// Records the log and the stages; `onLine` / `onStage` act at chosen moments.
class RecordingSink : public CopySink {
public:
    void line(const std::string& text) override
    {
        lines.push_back(text);
        // Runs in the middle of the copy, on the copier's own call. Tests use it to remove or
        // shorten a file just after its "Copying" line is logged. An empty std::function throws
        // when called, hence the check.
        if (onLine) onLine(text);
    }
    void stage(CopyStage s) override
    {
        stages.push_back(s);
        if (onStage) onStage(s);
    }
    std::vector<std::string> lines;
    std::vector<CopyStage> stages;
    std::function<void(const std::string&)> onLine;
    std::function<void(CopyStage)> onStage;
};

// A disk with a chosen amount of free space, files that cannot be read or
// written, and optionally no way to swap two folders in one step.
class FaultyAccess : public FileAccess {
public:
    std::optional<std::uint64_t> freeBytes(const fs::path& dir) override
    {
        // Without a chosen figure the real free space of the folder is used, so only the full-disk
        // test has to set one.
        return free ? free : FileAccess::freeBytes(dir);
    }
    std::error_code beforeRead(const fs::path& source, std::uint64_t offset) override
    {
        // With readFailsAt 0 the file fails at its first read. With 1 the block at offset 0 gets
        // through and the next one fails, as when a drive is pulled during a copy.
        if (source.filename() == unreadable && offset >= readFailsAt) return std::make_error_code(readError);
        return {};
    }
    std::error_code beforeWrite(const fs::path& target, std::uint64_t) override
    {
        // Matching the end of the name also catches a file written under a temporary name with a
        // prefix. Every string ends with the empty string, so without the second test an unset
        // `unwritable` would make all writes fail.
        if (target.filename().string().ends_with(unwritable) && !unwritable.empty())
            return std::make_error_code(std::errc::no_space_on_device);
        return {};
    }
    std::error_code exchange(const fs::path& a, const fs::path& b) override
    {
        // The same error Linux gives when a file system does not support swapping two names, so
        // the copier has to take its other way.
        if (noExchange) return std::make_error_code(std::errc::invalid_argument);
        return FileAccess::exchange(a, b);
    }

    std::optional<std::uint64_t> free;
    std::string unreadable;
    std::uint64_t readFailsAt = 0;
    std::errc readError = std::errc::permission_denied;
    std::string unwritable;
    bool noExchange = false;
};

// The members are public because the lambdas in the case tables reach them through a SetCopier&,
// which protected access would not allow from the test classes derived from it.
class SetCopier : public ::testing::Test {
public:
    void SetUp() override
    {
        fs::create_directories(usb);
        fs::create_directories(disk);
        test::makeProgramSet(usb, kSet, "new");
    }

    CopyReport copy(const std::string& set = kSet)
    {
        // Uses the fixture's sink, stop signal and access, so hooks and faults must be set before
        // the call. Nothing is cleared here: lines and stages of a second call are added to those
        // of the first.
        return runCopy({set, usb, disk, std::chrono::milliseconds(0)}, sink, stop, access);
    }

    // What a clean copy leaves on the disk: the set's top-level files, and the installed ones.
    std::map<std::string, std::string> expectedDisk(const std::string& tag)
    {
        // Built from a set of its own, so that links, pipes or deletions a test applied to the USB
        // folder cannot change what is expected.
        test::TempDir scratch;
        test::makeProgramSet(scratch.path(), kSet, tag);
        const fs::path set = scratch / kSet;
        std::map<std::string, std::string> tree;
        for (const auto& [rel, content] : treeOf(set)) {
            // Only top-level files stay in the set's folder. A path with a slash, such as
            // SystemFiles/nk.bin, belongs to a subfolder, whose files are installed outside the
            // set.
            if (rel.find('/') == std::string::npos) tree[kSet + "/" + rel] = content;
        }
        // The boot loader is expected twice: in the set's folder through the loop above, and here
        // at the root of the disk.
        tree["BootLoader.exe"] = readFile(set / "BootLoader.exe");
        tree["nk.bin"] = readFile(set / "SystemFiles" / "nk.bin");
        tree["config.sys"] = readFile(set / "SystemFiles" / "config.sys");
        for (const char* f : {"NID_02_WARNING_ID_05.bmp", "NID_02_WARNING_ID_05.txt"})
            tree[std::string("WarningBitmaps/") + f] = readFile(set / "WarningBitmaps" / f);
        tree["Manuals/Operator Manual.pdf"] = readFile(set / "Manuals" / "Operator Manual.pdf");
        return tree;
    }

    // An earlier, complete installation of the same set with other contents.
    void installOldCopy()
    {
        test::TempDir oldUsb;
        test::makeProgramSet(oldUsb.path(), kSet, "old");
        // Exists in the old set only, so a copy that merged into the old folder instead of
        // replacing it would leave this file behind.
        writeFile(oldUsb / kSet / "Retired.HEX", "gone in the new set");
        // A separate sink and stop signal, and no fault access, keep this preparation out of the
        // test's log and away from its hooks and faults.
        RecordingSink quiet;
        StopSignal none;
        // A failed ASSERT leaves only this helper and not the calling test; oldDisk then keeps its
        // previous contents.
        ASSERT_EQ(runCopy({kSet, oldUsb.path(), disk, std::chrono::milliseconds(0)}, quiet, none).outcome,
                  CopyOutcome::Complete);
        oldDisk = treeOf(disk);
    }

    // Looks for names starting with a dot at the disk's root and in the two folders that receive
    // support files. treeOf lists no directories, so an empty staging folder left behind would be
    // noticed only here.
    bool stagingLeft() const
    {
        for (const auto& e : fs::directory_iterator(disk))
            if (e.path().filename().string().starts_with(".")) return true;
        for (const char* dir : {"WarningBitmaps", "Manuals"}) {
            // directory_iterator throws on a missing folder, and a run that failed early may not
            // have created these.
            if (!fs::exists(disk / dir)) continue;
            for (const auto& e : fs::directory_iterator(disk / dir))
                if (e.path().filename().string().starts_with(".")) return true;
        }
        return false;
    }

    // Must stay ahead of usb and disk, which are initialised from it in order of declaration.
    test::TempDir dir;
    fs::path usb = dir / "usb";
    fs::path disk = dir / "disk";
    RecordingSink sink;
    StopSignal stop;
    FaultyAccess access;
    std::map<std::string, std::string> oldDisk;
};

}  // namespace

TEST_F(SetCopier, ACleanCopyInstallsTheSetAndTheSupportFilesByteForByte)
{
    const CopyReport report = copy();

    EXPECT_EQ(report.outcome, CopyOutcome::Complete);
    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
    // The log is compared whole, so an extra, missing or reordered line fails the test.
    EXPECT_EQ(sink.lines, test::cleanCopyLog(kSet));

    EXPECT_EQ(sink.stages, (std::vector<CopyStage> {CopyStage::Checking, CopyStage::CopyingSet, CopyStage::PlacingSet,
                                                    CopyStage::Installing, CopyStage::Finished}));
    // Programs can be run on this platform; the rest is plain data.
    EXPECT_NE(fs::status(disk / "BootLoader.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The execute right is checked for others too, so the panel program can be started by a user
    // who does not own the file.
    EXPECT_NE(fs::status(disk / kSet / "PelarinDryer.exe").permissions() & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(fs::status(disk / "nk.bin").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(stagingLeft());
}

TEST_F(SetCopier, AnEarlierCopyOfTheSetIsReplacedWhole)
{
    installOldCopy();
    ASSERT_TRUE(fs::exists(disk / kSet / "Retired.HEX"));

    EXPECT_EQ(copy().outcome, CopyOutcome::Complete);
    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
    EXPECT_FALSE(stagingLeft());
}

TEST_F(SetCopier, OnAFileSystemThatCannotSwapFoldersTheOldSetStepsAsideFirst)
{
    installOldCopy();
    // Forces the way with two renames: the old set moves to a ".replaced-" name, then the staged
    // one takes its place.
    access.noExchange = true;

    EXPECT_EQ(copy().outcome, CopyOutcome::Complete);
    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
    EXPECT_FALSE(stagingLeft());
}

// A power cut between the two renames of that fallback leaves the old set
// aside and nothing under its name: it is put back before anything else.
TEST_F(SetCopier, AnOldSetLeftAsideByACutIsPutBack)
{
    installOldCopy();
    // Together with the rename below this builds the state after the first of the two renames: the
    // new set still staged, the old one aside, and no folder under the set's own name.
    writeFile(disk / stagingName(kSet) / "PelarinDryer.exe", "the new set, staged");
    fs::rename(disk / kSet, disk / (".replaced-" + kSet));

    const auto lines = restoreInterruptedReplacements(disk);
    // One line is returned for the one set put back, and it names that set.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(kSet), std::string::npos);
    // The staged file would appear in treeOf, so it is cleared before the disk is compared with
    // the old tree.
    fs::remove_all(disk / stagingName(kSet));
    EXPECT_EQ(treeOf(disk), oldDisk);

    // Cut after the new set arrived: only the old copy's removal is left.
    fs::copy(disk / kSet, disk / (".replaced-" + kSet), fs::copy_options::recursive);
    // With a folder under both names there is nothing to put back: no line is returned, and the
    // copy set aside is gone afterwards.
    EXPECT_TRUE(restoreInterruptedReplacements(disk).empty());
    EXPECT_EQ(treeOf(disk), oldDisk);

    // A copy starts by putting such a set back, then replaces it as usual.
    fs::rename(disk / kSet, disk / (".replaced-" + kSet));
    // With swaps off, this copy has to move its old set aside as well, so the leftover must be
    // dealt with before that.
    access.noExchange = true;
    EXPECT_EQ(copy().outcome, CopyOutcome::Complete);
    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
    EXPECT_FALSE(stagingLeft());
}

TEST_F(SetCopier, LinksDevicesAndStrangeNamesOnTheDriveAreSkippedAndListed)
{
    test::TempDir outside;
    writeFile(outside / "secret", "not for the panel");
    // Named like an ordinary HEX file, so that only its being a link can be the reason to skip it.
    fs::create_symlink(outside / "secret", usb / kSet / "passwd.HEX");
    fs::create_directory_symlink(outside.path(), usb / kSet / "linked");
    fs::create_directory(usb / kSet / "extra");
    writeFile(usb / kSet / "extra" / "inner.HEX", "not copied");
    // Opening a pipe for reading waits until someone writes to it; a copier that tried would hang
    // here. The type has to be checked before the file is opened.
    mkfifo((usb / kSet / "pipe.HEX").c_str(), 0644);
    writeFile(usb / kSet / "evil\nname.HEX", "x");
    writeFile(usb / kSet / ".hidden", "x");
    // The rule also holds in the support folders. The log names such an entry directly under the
    // set, without its subfolder.
    fs::create_symlink("/etc/shadow", usb / kSet / "WarningBitmaps" / "shadow.bmp");

    // Skipped entries are listed but do not count as problems, so the copy is still Complete.
    EXPECT_EQ(copy().outcome, CopyOutcome::Complete);

    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\passwd.HEX: a link."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\linked: a link."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\extra: a folder."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\pipe.HEX: not a regular file."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\evil?name.HEX: not a plain file name."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\.hidden: not a plain file name."));
    EXPECT_THAT(sink.lines, Contains("   Skipped VAV_IROVO_D101\\shadow.bmp: a link."));
    EXPECT_EQ(readFile(outside / "secret"), "not for the panel");
}

TEST_F(SetCopier, ASetThatIsNoRealFolderOrHasNoSetNameIsRefused)
{
    // The link has a valid set name and leads to a good set, so it must be refused for being a
    // link.
    fs::create_directory_symlink(usb / kSet, usb / "VAV_IROVO_D102");
    fs::create_directories(disk / "etc");
    // "../usb/VAV_IROVO_D101" resolves to the real set, so only a check of the name can refuse it.
    // D999 has a valid name but does not exist.
    for (const std::string set : {"VAV_IROVO_D102", "../usb/VAV_IROVO_D101", "VAV_IROVO_D1/", "VAV_IROVO_D999"}) {
        sink.lines.clear();
        EXPECT_EQ(copy(set).outcome, CopyOutcome::Failed) << set;
        EXPECT_THAT(sink.lines.back(), HasSubstr("TRANSFER FAILED")) << set;
    }
    // The empty "etc" folder does not show, since treeOf lists no directories; no file may have
    // reached the disk.
    EXPECT_EQ(treeOf(disk), (std::map<std::string, std::string> {}));
}

TEST_F(SetCopier, ASetWithNoFileToCopyFailsAndChangesNothing)
{
    test::TempDir other;
    fs::create_directories(usb / "VAV_IROVO_D102");
    // The only entry is a link to a readable file. It is skipped, which leaves the set with
    // nothing to copy.
    fs::create_symlink(usb / kSet / "DI.HEX", usb / "VAV_IROVO_D102" / "DI.HEX");

    EXPECT_EQ(copy("VAV_IROVO_D102").outcome, CopyOutcome::Failed);
    EXPECT_THAT(sink.lines, Contains(HasSubstr("holds no files")));
    // Stricter than comparing trees: an empty folder left on the disk would fail this too.
    EXPECT_TRUE(fs::is_empty(disk));
}

TEST_F(SetCopier, AStopIsHonouredUntilTheSetIsInPlaceAndLeavesTheEarlierCopyIntact)
{
    struct Case {
        const char* when;
        std::function<void(SetCopier&)> arm;
        CopyOutcome outcome;
    };
    const Case cases[] {
        {"before it starts", [](SetCopier& t) { t.stop.request(); }, CopyOutcome::Cancelled},
        {"while checking",
         [](SetCopier& t) {
             t.sink.onStage = [&t](CopyStage s) {
                 if (s == CopyStage::Checking) t.stop.request();
             };
         },
         CopyOutcome::Cancelled},
        {"at the second file",
         [](SetCopier& t) {
             t.sink.onLine = [&t](const std::string& l) {
                 // FH.HEX is the second file in creation order, so the stop arrives when DI.HEX
                 // has already had its turn.
                 if (l.find("FH.HEX") != std::string::npos) t.stop.request();
             };
         },
         CopyOutcome::Cancelled},
        {"before the set is put in place",
         [](SetCopier& t) {
             t.sink.onStage = [&t](CopyStage s) {
                 // The last moment at which a stop still counts: copying is over, but the earlier
                 // set has not been replaced yet.
                 if (s == CopyStage::PlacingSet) t.stop.request();
             };
         },
         CopyOutcome::Cancelled},
        {"once the set is in place",
         [](SetCopier& t) {
             t.sink.onStage = [&t](CopyStage s) {
                 // Too late to go back. The run carries on to the end, so the new set is not left
                 // beside support files of the old one.
                 if (s == CopyStage::Installing) t.stop.request();
             };
         },
         CopyOutcome::Complete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Each case starts from an empty disk with a fresh old copy, because a Complete case
        // leaves the new set there.
        fs::remove_all(disk);
        fs::create_directories(disk);
        installOldCopy();
        // Assigning a new sink drops the hooks of the previous case along with its lines, so this
        // has to happen before the case is armed.
        sink = {};
        stop.reset();
        c.arm(*this);

        EXPECT_EQ(copy().outcome, c.outcome);
        if (c.outcome == CopyOutcome::Cancelled) {
            EXPECT_EQ(treeOf(disk), oldDisk);
            EXPECT_EQ(sink.lines.back(), "Copy cancelled.  The Hard Disk was not changed.");
        } else {
            EXPECT_EQ(treeOf(disk), expectedDisk("new"));
        }
        EXPECT_FALSE(stagingLeft());
    }
}

TEST_F(SetCopier, AFileThatCannotBeReadOrVanishesFailsTheRunAndKeepsTheEarlierCopy)
{
    // Big enough to be read in several blocks.
    writeFile(usb / kSet / "FH.HEX", std::string(1'000'000, 'F'));
    struct Case {
        const char* what;
        std::function<void(SetCopier&)> arm;
        const char* logged;
    };
    const Case cases[] {
        {"unreadable",
         [](SetCopier& t) { t.access.unreadable = "FH.HEX"; },
         "   FAILED: could not read VAV_IROVO_D101\\FH.HEX (Permission denied)."},
        {"gone before it is opened",
         [](SetCopier& t) {
             t.sink.onLine = [&t](const std::string& l) {
                 // The line is logged before the file is opened, so removing it at this point
                 // gives "No such file or directory" on opening.
                 if (l.find("FH.HEX") != std::string::npos) fs::remove(t.usb / kSet / "FH.HEX");
             };
         },
         "   FAILED: could not read VAV_IROVO_D101\\FH.HEX (No such file or directory)."},
        {"drive pulled half-way",
         [](SetCopier& t) {
             t.access.unreadable = "FH.HEX";
             // Lets the read at offset 0 succeed, so the failure comes when part of the file has
             // already been copied.
             t.access.readFailsAt = 1;
             t.access.readError = std::errc::io_error;
         },
         "   FAILED: could not read VAV_IROVO_D101\\FH.HEX (Input/output error)."},
        {"cut short while copied",
         [](SetCopier& t) {
             t.sink.onLine = [&t](const std::string& l) {
                 // Leaves 10 of 1,000,000 bytes. No read reports an error here, yet the run must
                 // fail instead of installing a shortened file.
                 if (l.find("FH.HEX") != std::string::npos) fs::resize_file(t.usb / kSet / "FH.HEX", 10);
             };
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(disk);
        fs::create_directories(disk);
        installOldCopy();
        // Earlier cases delete or shorten FH.HEX on the USB folder, so it is written again for
        // each one.
        writeFile(usb / kSet / "FH.HEX", std::string(1'000'000, 'F'));
        sink = {};
        // Clears the faults of the previous case; readFailsAt and readError return to their
        // defaults.
        access = {};
        c.arm(*this);

        const CopyReport report = copy();

        EXPECT_EQ(report.outcome, CopyOutcome::Failed);
        // The shortened file has no fixed message in the table, so that case relies on the common
        // checks below.
        if (c.logged) {
            EXPECT_THAT(sink.lines, Contains(c.logged));
        }
        EXPECT_EQ(sink.lines.back(), "       TRANSFER FAILED.  The program set on the Hard Disk was not changed.  PRESS OK.");
        EXPECT_THAT(sink.lines, ::testing::Not(Contains(HasSubstr("transfer is complete"))));
        EXPECT_EQ(treeOf(disk), oldDisk);
        EXPECT_FALSE(stagingLeft());
    }
}

TEST_F(SetCopier, AFullDiskIsFoundBeforeCopying)
{
    installOldCopy();
    // nk.bin alone takes 3003 bytes, more than the 2048 that are free. The message gives both
    // figures in whole kB.
    access.free = 2048;  // the set needs about 3.5 kB

    EXPECT_EQ(copy().outcome, CopyOutcome::Failed);
    EXPECT_THAT(sink.lines, Contains("   FAILED: not enough space on the Hard Disk (4 kB needed, 2 kB free)."));
    // No "Copying" line in the log shows that the space was checked before the first file.
    EXPECT_THAT(sink.lines, ::testing::Not(Contains(HasSubstr("Copying"))));
    EXPECT_EQ(treeOf(disk), oldDisk);
}

TEST_F(SetCopier, ADiskThatFillsUpWhileTheSetIsCopiedKeepsTheEarlierCopy)
{
    installOldCopy();
    // This name is written twice in a run, first into the staged set and later at the disk's root.
    // The fault strikes the first time, so the whole run fails and the old set stays.
    access.unwritable = "BootLoader.exe";

    EXPECT_EQ(copy().outcome, CopyOutcome::Failed);
    EXPECT_THAT(sink.lines, Contains("   FAILED: could not write VAV_IROVO_D101\\BootLoader.exe (No space left on device)."));
    EXPECT_EQ(treeOf(disk), oldDisk);
    EXPECT_FALSE(stagingLeft());
}

TEST_F(SetCopier, AnInstalledFileThatCannotBeWrittenKeepsItsOldVersionAndIsReported)
{
    installOldCopy();
    // nk.bin comes from a subfolder and is not part of the copied set folder. It is first written
    // after the new set is in place, so the result is Incomplete and not Failed.
    access.unwritable = "nk.bin";

    const CopyReport report = copy();

    EXPECT_EQ(report.outcome, CopyOutcome::Incomplete);
    EXPECT_EQ(report.problems, 1);
    auto expected = expectedDisk("new");
    // Everything else is new; this one file must still hold its complete old contents, not a part
    // of the new ones.
    expected["nk.bin"] = oldDisk["nk.bin"];
    EXPECT_EQ(treeOf(disk), expected);
    EXPECT_THAT(sink.lines, Contains("   FAILED: could not write SystemFiles\\nk.bin (No space left on device)."));
    EXPECT_THAT(sink.lines, Contains("       TRANSFER INCOMPLETE: 1 file could not be installed (see above).  PRESS OK."));
    EXPECT_THAT(sink.lines, ::testing::Not(Contains(HasSubstr("transfer is complete"))));
    EXPECT_FALSE(stagingLeft());
}

TEST_F(SetCopier, MissingSystemFilesAreReported)
{
    fs::remove_all(usb / kSet / "SystemFiles");
    fs::remove(usb / kSet / "BootLoader.exe");

    const CopyReport report = copy();

    EXPECT_EQ(report.outcome, CopyOutcome::Incomplete);
    // One problem for each missing file: BootLoader.exe, nk.bin and config.sys. The rest of the
    // set is still installed.
    EXPECT_EQ(report.problems, 3);
    EXPECT_THAT(sink.lines, Contains("   FAILED: BootLoader.exe is not in the program set."));
    EXPECT_THAT(sink.lines, Contains("   FAILED: SystemFiles\\nk.bin is not in the program set."));
    EXPECT_THAT(sink.lines, Contains("   FAILED: SystemFiles\\config.sys is not in the program set."));
}

TEST_F(SetCopier, AStagingFolderLeftByACutOffRunIsClearedFirst)
{
    // No set contains half.HEX, so it would turn up in the final tree if the copier went on using
    // the old staging folder.
    writeFile(disk / stagingName(kSet) / "half.HEX", "cut off by a power loss");

    EXPECT_EQ(copy().outcome, CopyOutcome::Complete);
    EXPECT_EQ(treeOf(disk), expectedDisk("new"));
}

TEST_F(SetCopier, TheStagingFolderIsNoSetName)
{
    // Sets are recognised by this check, so a half-copied staging folder cannot be offered as one.
    EXPECT_FALSE(platform::isProgramSetName(stagingName(kSet)));
}
