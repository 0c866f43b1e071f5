/*
 * Checks that a program can be started detached with its arguments and variables intact, and that
 * a failed start is reported. The started scripts answer by writing a file, which the tests poll
 * for and compare.
 */
#include "platform/process.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

TEST(Process, StartsAScriptDetachedWithItsArgumentsUnsplit)
{
    pelarin::test::TempDir dir;
    const auto script = dir / "StartDryer.exe";
    const auto out = dir / "out.txt";
    // The script writes to a .tmp file and renames it when done, so the polling below cannot pick
    // up half the text. It prints a | after each argument, which would show an argument that had
    // been split.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
                          << ".tmp\" \"" << out.string() << "\"\n";
    chmod(script.c_str(), 0755);

    ASSERT_TRUE(pelarin::platform::startDetached(script, {"one arg; rm -rf /", "$HOME"}));
    // A detached program gives no exit to wait for, so its file is polled up to 200 times at 10
    // ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(10ms);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "one arg; rm -rf /|$HOME|");
}

TEST(Process, MissingOrNonExecutableProgramIsReportedAsNotStarted)
{
    pelarin::test::TempDir dir;
    EXPECT_FALSE(pelarin::platform::startDetached(dir / "missing.exe", {}));
    // The file exists but is created without execute permission, unlike the scripts, which get
    // 0755 from chmod().
    std::ofstream(dir / "plain.txt") << "x";
    EXPECT_FALSE(pelarin::platform::startDetached(dir / "plain.txt", {}));
}

TEST(Process, TheStartedProgramGetsTheGivenVariablesOverTheInheritedOnes)
{
    pelarin::test::TempDir dir;
    const auto script = dir / "Dryer.exe";
    const auto out = dir / "out.txt";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s|%s' \"$PELARIN_DISK\" \"$PELARIN_PORT\" \"$HOME\" > \"" << out.string()
                          << ".tmp\"\nmv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    chmod(script.c_str(), 0755);
    // Puts a competing value into the test's own environment, so the given one has to win. HOME is
    // not given and has to be inherited.
    setenv("PELARIN_DISK", "/inherited", 1);
    ASSERT_TRUE(pelarin::platform::startDetached(script, {}, {{"PELARIN_DISK", "/given disk"}, {"PELARIN_PORT", "/dev/x"}}));
    unsetenv("PELARIN_DISK");
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(10ms);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, std::string("/given disk|/dev/x|") + (std::getenv("HOME") ? std::getenv("HOME") : ""));
}
