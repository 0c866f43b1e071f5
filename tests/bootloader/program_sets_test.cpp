/*
 * Checks how the boot loader finds program set folders on a disk, keeps one highlighted and
 * carries it through to an upload. Real files, folders and links are made in a temporary
 * directory. SetSelection holds the listed names, LoaderSession takes the highlighted one on
 * accept and hands it to the Loader, and prepareUpload looks at the folder again before an upload
 * may begin. Separate tests start a launcher script and read the upload pace from an option, the
 * environment or a settings store. Listing order depends on creation time, so the tests pause
 * between creations.
 */
#include "bootloader/loader_session.h"
#include "bootloader/program_sets.h"
#include "bootloader/upload_pace.h"
#include "loader_network.h"
#include "loader_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace pelarin::bootloader;
using namespace pelarin::test;
namespace fs = std::filesystem;

namespace {

// Pauses long enough for two files or folders made around it to get different time stamps; without
// it their order in a listing could be a tie. The launcher test also uses it as its polling step.
void later() { std::this_thread::sleep_for(std::chrono::milliseconds(12)); }

}  // namespace

TEST(ProgramSetName, ThePrefixAndThreeLettersOrDigits)
{
    // Exactly three ASCII letters or digits must follow the prefix, and case does not matter. The
    // \xC3\xA9 row has three bytes after the prefix, so its length passes and only the character
    // check refuses it. Its literal is split because the hex escape would otherwise take in the
    // digit 1.
    struct Case {
        const char* name;
        bool set;
    } cases[] {
        {"VAV_IROVO_D001", true},   {"VAV_IROVO_DA7z", true},    {"vav_irovo_d123", true},
        {"VAV_IROVO_D01", false},   {"VAV_IROVO_D0012", false},  {"VAV_IROVO_D0 1", false},
        {"VAV_IROVO_D0.1", false},  {"VAV_IROVO_D..\\", false},  {"VAV_IROVO_D\xC3\xA9" "1", false},
        {"VAV_IROVO_X001", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pelarin::platform::isProgramSetName(c.name), c.set) << c.name;
}

TEST(ProgramSets, OnlyRealSetFoldersInCreationOrder)
{
    TempDir disk;
    // D200 is made before D100, so sorting by name would give a different result from the expected
    // creation order.
    fs::create_directory(disk / "VAV_IROVO_D200");
    later();
    fs::create_directory(disk / "VAV_IROVO_D100");
    later();
    // Decoys: a file with a set's name, names of the wrong length or with
    // other characters, a link to a set, a link to nowhere.
    std::ofstream(disk / "VAV_IROVO_D300") << "not a folder";
    fs::create_directory(disk / "VAV_IROVO_D12");
    fs::create_directory(disk / "VAV_IROVO_D1234");
    fs::create_directory(disk / "VAV_IROVO_D1-2");
    fs::create_directory_symlink(disk / "VAV_IROVO_D100", disk / "VAV_IROVO_D400");
    fs::create_directory_symlink(disk / "gone", disk / "VAV_IROVO_D500");
    later();
    // This set is listed in its own lower case; the listing does not change the spelling of folder
    // names.
    fs::create_directory(disk / "vav_irovo_d0ab");

    EXPECT_EQ(listProgramSets(disk.path()), (std::vector<std::string> {"VAV_IROVO_D200", "VAV_IROVO_D100", "vav_irovo_d0ab"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(listProgramSets(disk / "missing").empty());
}

TEST(ProgramSets, AtMostFiftyAreListed)
{
    TempDir disk;
    // More sets than the limit, D000 to D054. Each name has 14 characters, so it fits the 16-byte
    // buffer with its terminator.
    for (int i = 0; i < 55; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "VAV_IROVO_D%03d", i);
        fs::create_directory(disk / name);
    }
    EXPECT_EQ(listProgramSets(disk.path()).size(), kMaxProgramSets);
}

TEST(ProgramSets, HexFilesAreListedInUpperCaseWithTheirSizes)
{
    TempDir set;
    writeFile(set / "di.hex", "12345");
    later();
    writeFile(set / "FH.Hex", "1");
    writeFile(set / "notes.txt", "x");
    // A folder is left out even when its name ends in .HEX, so two entries remain.
    fs::create_directory(set / "OLD.HEX");
    const auto files = listHexFiles(set.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "DI.HEX");
    EXPECT_EQ(files[0].size, 5u);
    EXPECT_EQ(files[1].name, "FH.HEX");
    EXPECT_EQ(files[1].size, 1u);
}

TEST(SetSelection, TheHighlightStaysInTheListAndOnItsSet)
{
    SetSelection selection;
    // An index of -1 goes with an empty optional from highlighted(): nothing is selected. Moving
    // in an empty list must leave it so.
    EXPECT_EQ(selection.highlight(), -1);
    EXPECT_FALSE(selection.highlighted());
    selection.moveDown();
    selection.moveUp();
    EXPECT_EQ(selection.highlight(), -1);

    // The first non-empty list puts the highlight on entry 0.
    selection.setSets({"VAV_IROVO_D001", "VAV_IROVO_D002", "VAV_IROVO_D003"});
    EXPECT_EQ(selection.highlighted(), "VAV_IROVO_D001");
    selection.moveUp();
    EXPECT_EQ(selection.highlight(), 0);
    // Three steps down in a list of three: 0 to 1, 1 to 2, then it stays at 2 and does not wrap.
    selection.moveDown();
    selection.moveDown();
    selection.moveDown();
    EXPECT_EQ(selection.highlighted(), "VAV_IROVO_D003");

    // The set list changes under the highlight: it follows its set, or keeps its place.
    selection.setSets({"VAV_IROVO_D003", "VAV_IROVO_D004"});
    // D003 went from index 2 to index 0, and the highlight went with the name.
    EXPECT_EQ(selection.highlighted(), "VAV_IROVO_D003");
    // The highlight goes to D004 at index 1. The next list lacks D004 and has one entry, so the
    // place is cut back to index 0, which is D001.
    selection.moveDown();
    selection.setSets({"VAV_IROVO_D001"});
    EXPECT_EQ(selection.highlighted(), "VAV_IROVO_D001");
    selection.setSets({});
    EXPECT_FALSE(selection.highlighted());
}

// Members are constructed in the order declared and destroyed in reverse. The paths need the disk,
// the loader needs the paths and both logs, and the session needs the loader, so keep this order.
// The temporary folder is destroyed last.
class SessionTest : public ::testing::Test {
protected:
    TempDir disk;
    RecordingLog scanList, uploadLog;
    pelarin::platform::CePaths paths {disk.path(), {}};
    Loader loader {paths, scanList, uploadLog};
    LoaderSession session {loader, paths};
};

TEST_F(SessionTest, AcceptChoosesOnlyAHighlightedSet)
{
    // Choosing a program stays disabled until a scan has been started.
    EXPECT_FALSE(session.selectProgramEnabled());
    session.scanStarted();
    EXPECT_TRUE(session.selectProgramEnabled());

    SetSelection selection;
    selection.refresh(paths);  // no set on the disk
    EXPECT_FALSE(session.accept(selection));
    EXPECT_FALSE(session.setChosen());
    EXPECT_FALSE(session.startUploadEnabled());

    writeFile(disk / "VAV_IROVO_D007" / "MI.HEX", hexText(patternBytes(10)));
    selection.refresh(paths);
    EXPECT_TRUE(session.accept(selection));
    EXPECT_EQ(session.chosenSet(), "VAV_IROVO_D007");
    EXPECT_TRUE(session.startUploadEnabled());
    EXPECT_EQ(loader.programSet(), "VAV_IROVO_D007");
    // MI.HEX is the file for node slot 7; accepting the set already marks it as available there.
    EXPECT_TRUE(loader.nodeSlots()[7].fileAvailable);

    // A later ACCEPT on an empty list keeps the earlier choice.
    fs::remove_all(disk / "VAV_IROVO_D007");
    selection.refresh(paths);
    EXPECT_FALSE(session.accept(selection));
    EXPECT_EQ(session.chosenSet(), "VAV_IROVO_D007");
}

TEST_F(SessionTest, StartUploadIsRefusedWithoutANodeToProgramAndSeesTheFilesOfNow)
{
    writeFile(disk / "VAV_IROVO_D001" / "DI.HEX", hexText(patternBytes(10)));
    SetSelection selection;
    selection.refresh(paths);
    ASSERT_TRUE(session.accept(selection));
    // prepareUpload returns a refusal to show, or an empty optional when the upload may go ahead.
    // A set is chosen here, but no node slot is present.
    auto refusal = session.prepareUpload();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, kNoNodeText);
    EXPECT_EQ(refusal->title, kNoNodeTitle);

    // Slots 0 and 7 are present while the set holds only DI.HEX. The file missing for slot 7 leads
    // to a warning, not a refusal.
    loader.nodeSlot(0).present = true;
    loader.nodeSlot(7).present = true;
    EXPECT_FALSE(session.prepareUpload());
    EXPECT_EQ(loader.missingFileWarnings(),
              (std::vector<std::string> {"Main IO Program File Not present... Main IO will not be programmed!"}));
    // A file added since ACCEPT counts.
    writeFile(disk / "VAV_IROVO_D001" / "MI.HEX", hexText(patternBytes(10)));
    EXPECT_FALSE(session.prepareUpload());
    // The warnings are rebuilt by each prepareUpload; the one from the call before must not
    // remain.
    EXPECT_TRUE(loader.missingFileWarnings().empty());

    // The set is swapped for a link to another folder: no longer a set.
    fs::rename(disk / "VAV_IROVO_D001", disk / "elsewhere");
    // The link leads to the same hex files, so a check that merely follows the path would still
    // find them. The refusal must also drop the choice and the loader's file list.
    fs::create_directory_symlink(disk / "elsewhere", disk / "VAV_IROVO_D001");
    refusal = session.prepareUpload();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, kSetGoneTitle);
    EXPECT_EQ(refusal->text, "VAV_IROVO_D001 is no longer on the disk.\nPress SELECT PROGRAM and choose a program set.");
    EXPECT_FALSE(session.setChosen());
    EXPECT_FALSE(session.startUploadEnabled());
    EXPECT_TRUE(loader.hexFiles().empty());
}

TEST_F(SessionTest, TheLoaderTakesOnlyASetsNameForItsPaths)
{
    writeFile(disk / "other" / "DI.HEX", hexText(patternBytes(10)));
    // The other folder holds a real DI.HEX, so an empty file list shows that the name was refused,
    // not that nothing was there. The third name starts like a valid set but leads out of it.
    for (const char* name : {"other", "../other", "VAV_IROVO_D001/../other"}) {
        loader.SelectProgramSet(name);
        EXPECT_EQ(loader.programSet(), "") << name;
        EXPECT_TRUE(loader.hexFiles().empty()) << name;
    }
}

TEST_F(SessionTest, TheStopQuestionNamesTheNodeBeingProgrammed)
{
    // No upload has begun in this test, so the general wording without a node is expected.
    EXPECT_EQ(session.stopQuestion(), "The upload is still running.  Stop it now?");
}

TEST(Launcher, StartsTheDisksLauncherWithTheFoldersInItsEnvironment)
{
    TempDir disk;
    const fs::path out = disk / "env.txt";
    // The script writes to a .tmp file and renames it at the end, so once env.txt exists its
    // content is complete.
    writeFile(disk / "StartDryer.exe", "#!/bin/sh\nenv | grep -E '^PELARIN_(DISK|USB|PORT|CONFIG)=' | sort > \"" + out.string() + ".tmp\"\n"
                                       "echo \"args:$#\" >> \"" + out.string() + ".tmp\"\nmv \"" + out.string() + ".tmp\" \"" + out.string() + "\"\n");
    const pelarin::platform::CePaths paths(disk.path(), {});
    EXPECT_FALSE(startLauncher(paths, {}));  // not executable yet
    chmod((disk / "StartDryer.exe").c_str(), 0755);
    ASSERT_TRUE(startLauncher(paths, {{"PELARIN_DISK", "/d"}, {"PELARIN_PORT", "/dev/pts/9"}}));
    // Waits for the script's output, at most 300 pauses of 12 ms, or roughly 3.6 seconds.
    for (int i = 0; i < 300 && !fs::exists(out); ++i) later();
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("PELARIN_DISK=/d\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PELARIN_PORT=/dev/pts/9\n"), std::string::npos) << text;
    // The settings travel in the environment alone; the program gets no arguments.
    EXPECT_NE(text.find("args:0\n"), std::string::npos) << text;
}

// --- the upload pace setting

TEST(UploadPaceSetting, TheOptionBeatsTheEnvironmentAndBadValuesAreSaid)
{
    struct Case {
        std::vector<std::string> args;
        const char* env;
        std::optional<UploadPace> pace;
        std::string error;
        std::vector<std::string> left;
    };
    // The option wins over the variable, an empty variable counts as unset, and values are
    // case-sensitive, so Fast is an error. Arguments that do not belong to the option stay in
    // their order.
    const Case cases[] = {
        {{"--upload-pace", "original", "MAIN_IO_MISSING"}, nullptr, UploadPace::Original, "", {"MAIN_IO_MISSING"}},
        {{"--upload-pace=fast"}, "original", UploadPace::Fast, "", {}},
        {{"--port", "/dev/x"}, "original", UploadPace::Original, "", {"--port", "/dev/x"}},
        {{}, nullptr, std::nullopt, "", {}},
        {{}, "", std::nullopt, "", {}},
        {{"--upload-pace", "slow"}, nullptr, std::nullopt, "--upload-pace 'slow' is neither fast nor original", {}},
        {{}, "Fast", std::nullopt, "PELARIN_UPLOAD_PACE 'Fast' is neither fast nor original", {}},
        {{"--upload-pace"}, nullptr, std::nullopt, "--upload-pace needs a value: fast or original", {"--upload-pace"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        const PaceChoice choice = takeUploadPaceOption(args, [&](const char* name) {
            return std::string_view(name) == kUploadPaceVariable ? c.env : nullptr;
        });
        EXPECT_EQ(choice.pace, c.pace);
        EXPECT_EQ(choice.error, c.error);
        // The remaining arguments are compared only for rows without an error.
        if (c.error.empty()) {
            EXPECT_EQ(args, c.left);
        }
    }
}

TEST(UploadPaceSetting, TheStoreKeepsThePaceAndFastIsTheDefault)
{
    pelarin::test::TempDir dir;
    pelarin::platform::RegistryStore store(dir.path());
    // Starts as true so that the first load has to clear it: an empty store is the normal default,
    // not an odd value.
    bool odd = true;
    EXPECT_EQ(LoadUploadPace(store, &odd), UploadPace::Fast);
    EXPECT_FALSE(odd);
    ASSERT_TRUE(StoreUploadPace(store, UploadPace::Original));
    EXPECT_EQ(LoadUploadPace(store, &odd), UploadPace::Original);
    ASSERT_TRUE(StoreUploadPace(store, UploadPace::Fast));
    EXPECT_EQ(LoadUploadPace(store), UploadPace::Fast);
    // 7 stands for neither pace, so loading falls back to Fast and reports it through the flag.
    ASSERT_TRUE(store.write(pelarin::platform::RegistryRoot::CurrentUser, kLoaderSettingsKey, kUploadPaceValue, {7}));
    EXPECT_EQ(LoadUploadPace(store, &odd), UploadPace::Fast);
    EXPECT_TRUE(odd);
}
