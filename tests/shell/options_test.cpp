/*
 * Checks how command line, environment and defaults are merged into ProgramOptions, and what
 * happens to the folders afterwards. The environment is a map behind a lookup function, so the
 * real one is never touched. parseOptions gives back either options or an error text; the folder
 * test fills ProgramOptions by hand and works on real directories inside a temporary one.
 */
#include "shell/logic/options.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace pelarin::shell;

namespace {
// Stands in for getenv: an absent name gives nullptr. The returned pointers lead into the map the
// lambda owns, so they are good only while that lambda lives.
EnvLookup envOf(std::map<std::string, std::string> vars)
{
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}
}  // namespace

TEST(Options, CommandLineWinsOverEnvironmentAndDefaultsFill)
{
    const auto env = envOf({{"PELARIN_PORT", "/dev/ttyUSB0"}, {"PELARIN_DISK", "/env/disk"}, {"HOME", "/home/op"}});
    const auto r = parseOptions({"--disk=/opt/disk", "--usb", "/media/stick", "--fullscreen"}, env, true, 0);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->port, "/dev/ttyUSB0");
    EXPECT_EQ(r.options->disk, "/opt/disk");
    EXPECT_EQ(r.options->usb, "/media/stick");
    EXPECT_EQ(r.options->config, "/home/op/.config/pelarin");
    EXPECT_TRUE(r.options->fullscreen);

    // With no arguments and an empty environment the port still gets its built-in default.
    const auto d = parseOptions({}, envOf({}), true, 0);
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->port, "/dev/ttyS0");
}

TEST(Options, BadOptionsAreOneClearLine)
{
    const auto env = envOf({});
    // The two middle values are what the calling program accepts: whether --fullscreen exists for
    // it, and how many positional words it takes. With a limit of 1, "reason" is accepted and
    // "another" is reported.
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
        std::size_t positional;
        const char* error;
    } cases[] = {
        {{"--bogus"}, true, 0, "unknown option '--bogus'"},
        {{"--port"}, true, 0, "--port needs a value"},
        {{"--fullscreen"}, false, 0, "unknown option '--fullscreen'"},
        {{"reason", "another"}, false, 1, "unknown option 'another'"},
    };
    for (const auto& c : cases) {
        const auto r = parseOptions(c.args, env, c.fullscreen, c.positional);
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    const auto ok = parseOptions({"update"}, env, false, 1);
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->positional, std::vector<std::string> {"update"});
}

TEST(Options, FoldersAreMadeOrReportedUnusable)
{
    pelarin::test::TempDir dir;
    ProgramOptions o;
    o.disk = dir / "disk";
    o.config = dir / "config";
    // Never created, yet the first prepareFolders call must succeed: an absent USB folder is no
    // error.
    o.usb = dir / "usb-absent";
    EXPECT_EQ(prepareFolders(o), "");
    EXPECT_TRUE(std::filesystem::is_directory(o.disk));

    // A regular file where a folder is expected must be reported under the option that named it.
    std::ofstream(dir / "file") << "x";
    o.disk = dir / "file";
    EXPECT_NE(prepareFolders(o).find("--disk"), std::string::npos);
    // The disk folder is made good again so the next message can come only from the USB path.
    o.disk = dir / "disk";
    o.usb = dir / "file";
    EXPECT_NE(prepareFolders(o).find("--usb"), std::string::npos);
}

TEST(Options, AProgramWithoutAFileManagerRefusesTheOptionAndPassesItsFoldersOn)
{
    // The last argument says whether the program has a file manager; with false, the option is
    // unknown and the usage text leaves it out.
    const auto refused = parseOptions({"--file-manager", "nautilus"}, envOf({}), true, 1, false);
    EXPECT_FALSE(refused.options);
    EXPECT_NE(refused.error.find("unknown option '--file-manager'"), std::string::npos) << refused.error;
    EXPECT_EQ(usageText("BootLoader", "", true, "[REASON]", false).find("--file-manager"), std::string::npos);

    const auto r = parseOptions({"--disk", "rel/disk", "--port", "/dev/pts/4", "MAIN_IO_MISSING"},
                                envOf({{"PELARIN_USB", "/media/stick"}, {"PELARIN_CONFIG", "/etc/pelarin/"}}), true, 1,
                                false);
    ASSERT_TRUE(r.options) << r.error;
    const auto passed = pelarin::platform::passedOnEnvironment(*r.options);
    // The comparison covers the order too. The relative disk path comes out absolute against the
    // current directory, while the configuration path keeps its trailing slash.
    const std::vector<std::pair<std::string, std::string>> expected {
        {"PELARIN_DISK", (std::filesystem::current_path() / "rel/disk").string()},
        {"PELARIN_USB", "/media/stick"},
        {"PELARIN_PORT", "/dev/pts/4"},
        {"PELARIN_CONFIG", "/etc/pelarin/"},
    };
    EXPECT_EQ(passed, expected);
}
