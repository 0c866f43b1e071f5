// The Debian packages that ./run package makes, checked with Debian's own
// tools: lintian, dpkg-deb, systemd-analyze, and a real install, upgrade and
// purge on this machine. They run when PELARIN_DEB_DIR names the folder of
// the packages (./run package-test sets it); the install only as root, on
// Debian, with PELARIN_PACKAGE_INSTALL_TEST=1, and never over an existing
// installation of the panel.

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using pelarin::test::TempDir;

struct Result {
    // Stays -1 when the pipe cannot be opened or the shell does not exit normally, so a comparison
    // with 0 or with a real exit status fails in both cases.
    int code = -1;
    std::string out;  // standard output and error
};

// The parentheses make 2>&1 cover the whole command: without them, in "a; b" or "a | b", it would
// apply to the last part alone. For a pipeline the exit code is that of its last program.
Result run(const std::string& command)
{
    Result r;
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Appends by count and not as a C string, so zero bytes in the output do not cut it short.
    // Reading to the end before pclose also keeps the child from blocking on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command the shell cannot find gives 127, so "not installed" shows up as an ordinary
    // nonzero code.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Quotes a word for the shell, so blanks, semicolons and dollar signs in it have no effect. A
// single quote inside closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. An empty word becomes '' and still counts as an argument.
std::string q(const std::string& word)
{
    std::string s = "'";
    for (const char c : word) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

std::string q(const fs::path& p) { return q(p.string()); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An empty file and one that cannot be opened both give an empty string, so a missing file shows
// up as a failed comparison in the test and not as an error here.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the copy in the source tree, not the one packed in the package. Several tests search it
// for exact words, so a change of its wording can fail them.
std::string installDoc() { return readFile(fs::path(PELARIN_SOURCE_DIR) / "docs" / "install.md"); }

// Package name -> .deb file, from PELARIN_DEB_DIR.
std::map<std::string, fs::path> packages()
{
    std::map<std::string, fs::path> found;
    const char* dir = std::getenv("PELARIN_DEB_DIR");
    std::error_code ec;
    // A variable that is unset, empty or names no folder gives an empty map, which NEED_PACKAGES
    // turns into a skip.
    if (!dir || !*dir || !fs::is_directory(dir, ec)) return found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The package name ends at the first underscore: pelarin-panel_1.4.0-1_amd64.deb is filed
        // under pelarin-panel. The folder should hold one version of each package, since a second
        // file of the same name replaces the first in whatever order the folder is read.
        if (entry.path().extension() == ".deb" && name.find('_') != std::string::npos)
            found[name.substr(0, name.find('_'))] = fs::absolute(entry.path());
    }
    return found;
}

// A macro because GTEST_SKIP and ASSERT_TRUE return from the function they stand in, which has to
// be the test body itself. It also declares debs there. No packages at all means a skip, but a set
// without the panel or the simulator fails. pelarin-web may be absent, so tests ask for it with
// count() first.
#define NEED_PACKAGES(debs)                                                                                  \
    const auto debs = packages();                                                                            \
    if (debs.empty()) GTEST_SKIP() << "no packages: ./run package-test makes and checks them";              \
    ASSERT_TRUE(debs.count("pelarin-panel") && debs.count("pelarin-sim")) << "pelarin-panel or pelarin-sim missing"

// Files and folders of a package, as "./usr/bin/X" (links as "./a -> b").
std::set<std::string> contents(const fs::path& deb)
{
    std::set<std::string> out;
    // In its long form tar prints mode, owner, size and date before the name, so the name is found
    // by the first " ./" in the line.
    std::istringstream lines(run("dpkg-deb --fsys-tarfile " + q(deb) + " | tar -t -v").out);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(" ./");
        // Skips the blank and keeps the "./". Folders end in a slash, as "./etc/pelarin/", and a
        // link keeps its " -> target", which callers have to allow for.
        if (at != std::string::npos) out.insert(line.substr(at + 1));
    }
    return out;
}

std::string field(const fs::path& deb, const std::string& name)
{
    // The newline that dpkg-deb adds is stripped below, so that callers can compare the value
    // exactly.
    auto value = run("dpkg-deb -f " + q(deb) + " " + name).out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(Packages, HoldTheProgramsTheirFilesAndTheirDependencies)
{
    NEED_PACKAGES(debs);
    // The least each package must hold: further files are accepted unless the checks below rule
    // them out. A new package needs an entry here, because a name that is not listed ends the
    // test.
    const std::map<std::string, std::vector<std::string>> expected {
        {"pelarin-panel",
         {"./usr/bin/PelarinDryer", "./usr/bin/BootLoader", "./usr/bin/CopyPelarinFiles",
          "./usr/libexec/pelarin/pelarin-session", "./usr/libexec/pelarin/pelarin-start",
          "./usr/libexec/pelarin/pelarin-usb", "./usr/share/pelarin/pelarin.svg",
          "./lib/systemd/system/pelarin-panel.service", "./lib/systemd/system/pelarin-usb@.service",
          "./lib/udev/rules.d/60-pelarin-dryer.rules", "./lib/udev/rules.d/80-pelarin-usb.rules",
          "./usr/lib/sysusers.d/pelarin.conf", "./usr/lib/tmpfiles.d/pelarin.conf", "./etc/default/pelarin",
          "./etc/pelarin/", "./usr/share/doc/pelarin-panel/copyright",
          "./usr/share/doc/pelarin-panel/changelog.Debian.gz", "./usr/share/doc/pelarin-panel/install.md.gz",
          "./usr/share/man/man1/PelarinDryer.1.gz", "./usr/share/man/man1/BootLoader.1.gz",
          "./usr/share/man/man1/CopyPelarinFiles.1.gz"}},
        {"pelarin-sim",
         {"./usr/bin/dryer-sim", "./usr/bin/dryer-fleet-sim", "./usr/bin/make-demo-set", "./usr/bin/make-demo-usb",
          "./usr/bin/make-help-files",
          "./usr/share/man/man1/dryer-sim.1.gz", "./usr/share/doc/pelarin-sim/copyright",
          "./usr/share/doc/pelarin-sim/changelog.Debian.gz"}},
        {"pelarin-web",
         {"./usr/bin/pelarin-web", "./lib/systemd/system/pelarin-web.service", "./usr/lib/sysusers.d/pelarin-web.conf",
          "./etc/default/pelarin-web", "./usr/share/doc/pelarin-web/copyright", "./usr/share/man/man1/pelarin-web.1.gz"}},
    };
    for (const auto& [name, deb] : debs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.count(name)) << "an unexpected package " << deb;
        const auto files = contents(deb);
        for (const auto& path : expected.at(name)) {
            // Files and folders match exactly; a link is listed as "path -> target" and so matches
            // by the path and a blank. Without the blank, "./usr/bin/X" would also accept
            // "./usr/bin/X-old".
            const bool found = files.count(path) || std::any_of(files.begin(), files.end(), [&](const std::string& f) {
                                   return f.starts_with(path + " ");
                               });
            EXPECT_TRUE(found) << path;
        }
        // Nothing of the build machine's own paths, nothing under /usr/local.
        for (const auto& f : files) EXPECT_FALSE(f.starts_with("./usr/local") || has(f, "/work/")) << f;
        // The package version is the program's version with the Debian revision -1: program 1.4.0
        // has to come as 1.4.0-1.
        EXPECT_EQ(field(deb, "Version"), std::string(PELARIN_VERSION) + "-1");
        EXPECT_EQ(field(deb, "Source"), "pelarin");
    }
    // Library dependencies come from the binaries (dpkg-shlibdeps).
    const auto panelDepends = field(debs.at("pelarin-panel"), "Depends");
    // Searches for part of the text, so a dependency matches with or without a version limit such
    // as "(>= 6.4)" after its name.
    for (const char* dep : {"libqt6widgets6", "libqt6svg6", "libsqlite3-0", "libstdc++6", "cage", "seatd", "qt6-wayland"})
        EXPECT_TRUE(has(panelDepends, dep)) << dep << " in " << panelDepends;
    EXPECT_TRUE(has(field(debs.at("pelarin-sim"), "Depends"), "libc6")) << field(debs.at("pelarin-sim"), "Depends");
    // The settings files are conffiles, kept on upgrade.
    TempDir dir;
    ASSERT_EQ(run("dpkg-deb -e " + q(debs.at("pelarin-panel")) + " " + q(dir.path())).code, 0);
    // The whole list is compared, so another settings file added to the panel package fails here
    // until this line names it too.
    EXPECT_EQ(readFile(dir / "conffiles"), "/etc/default/pelarin\n");
    for (const char* script : {"postinst", "prerm", "postrm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / script).c_str(), &st), 0) << script;
        // The mask drops the file type bits. dpkg executes these scripts itself, so they need the
        // execute bit.
        EXPECT_EQ(st.st_mode & 0777, 0755u) << script;
    }
}

// Errors fail; every warning kept must be explained in docs/install.md.
TEST(Packages, AreLintianCleanButForTheWarningsExplainedInTheDocs)
{
    NEED_PACKAGES(debs);
    if (run("command -v lintian").code != 0) GTEST_SKIP() << "lintian is not installed";
    // Lintian advises against running as root; it needs no privilege.
    std::string command = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp " : "";
    // With --fail-on none the exit code stays 0 whatever is found, so a nonzero code means that
    // lintian itself failed; the findings are judged line by line below. --no-cfg keeps this
    // machine's own lintian settings out of the result.
    command += "lintian --no-cfg --display-level '>=warning' --fail-on none";
    for (const auto& [name, deb] : debs) command += " " + q(deb);
    const auto result = run(command);
    ASSERT_EQ(result.code, 0) << result.out;
    const std::string doc = installDoc();
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("E: ")) ADD_FAILURE() << line;
        // The second group is the tag: "W: pelarin-panel: some-tag usr/bin/x" gives some-tag, and
        // the document has to contain it between backquotes. A tag merely mentioned in running
        // text does not count.
        static const std::regex warning(R"(^W: ([^:]+): ([a-z0-9.+-]+))");
        std::smatch m;
        if (std::regex_search(line, m, warning)) {
            EXPECT_TRUE(has(doc, "`" + m[2].str() + "`")) << "not explained in docs/install.md: " << line;
        }
    }
    RecordProperty("lintian", result.out.empty() ? "clean" : result.out);
    std::cout << "lintian:\n" << (result.out.empty() ? "(nothing to report)\n" : result.out);
}

// Takes the unit straight from the package, so it is measured as packed and nothing has to be
// installed. The file keeps its name, since systemd tells the kind of a unit by its suffix.
std::string unitFromPackage(const fs::path& deb, const std::string& unit, const TempDir& dir)
{
    const auto target = dir / unit;
    run("dpkg-deb --fsys-tarfile " + q(deb) + " | tar -xO ./lib/systemd/system/" + unit + " > " + q(target));
    return target.string();
}

// systemd-analyze security's figure (0.0 safe to 10.0 unsafe) and verdict.
std::pair<double, std::string> exposure(const std::string& unitFile)
{
    // Offline mode judges the file given, without asking a running systemd, so this works in a
    // container too.
    const auto result = run("systemd-analyze security --offline=true --no-pager " + q(unitFile));
    // Example: "Overall exposure level for pelarin-panel.service: 2.4 OK" gives 2.4 and "OK".
    static const std::regex overall(R"(Overall exposure level for [^:]+: ([0-9.]+) ([A-Z]+))");
    std::smatch m;
    // Without that line, for example when the tool is missing, 99.0 lies above the scale and fails
    // the limit in the tests. The tool's whole output takes the verdict's place, so it appears in
    // the failure message.
    if (!std::regex_search(result.out, m, overall)) return {99.0, result.out};
    return {std::stod(m[1].str()), m[2].str()};
}

TEST(Packages, PanelServiceIsSandboxedWithAnExposureUnderThree)
{
    NEED_PACKAGES(debs);
    TempDir dir;
    const auto [figure, verdict] = exposure(unitFromPackage(debs.at("pelarin-panel"), "pelarin-panel.service", dir));
    EXPECT_LT(figure, 3.0) << verdict;
    EXPECT_EQ(verdict, "OK");
    std::ostringstream text;
    // One fixed decimal, as systemd-analyze prints it: 2 becomes "2.0", so the document must say
    // "exposure 2.0". A change to the unit that moves the figure therefore needs the document
    // changed with it.
    text.precision(1);
    text << std::fixed << figure;
    EXPECT_TRUE(has(installDoc(), "exposure " + text.str())) << "docs/install.md should give the figure " << text.str();
    std::cout << "pelarin-panel.service exposure: " << text.str() << " " << verdict << "\n";
    // The web service has to keep the same limit, but neither its verdict word nor a figure in the
    // document is checked.
    if (debs.count("pelarin-web")) {
        const auto [web, webVerdict] = exposure(unitFromPackage(debs.at("pelarin-web"), "pelarin-web.service", dir));
        EXPECT_LT(web, 3.0) << webVerdict;
        std::cout << "pelarin-web.service exposure: " << web << " " << webVerdict << "\n";
    }
}

// ---------------------------------------------------------------------------
// Install, upgrade and purge on this machine.

const std::vector<std::string> kSearched {"/etc", "/lib/systemd", "/lib/udev", "/usr/bin", "/usr/libexec",
                                          "/usr/lib/sysusers.d", "/usr/lib/tmpfiles.d", "/usr/share/doc",
                                          "/usr/share/man", "/usr/share/pelarin", "/var/lib", "/var/cache", "/run",
                                          "/media"};

// Paths whose names mention pelarin in the places the packages write to.
std::set<std::string> pelarinPaths()
{
    // Only folders that exist are passed on, so the search works on machines that lack some of
    // them.
    std::string command = "find";
    for (const auto& d : kSearched)
        if (fs::exists(d)) command += " " + d;
    // -iname finds PelarinDryer as well as pelarin, and -xdev keeps find out of other file systems
    // mounted below these folders. find's errors are dropped here because run() merges them into
    // the output, where they would be taken for paths.
    command += " -xdev -iname '*pelarin*' 2>/dev/null";
    std::set<std::string> out;
    std::istringstream lines(run(command).out);
    for (std::string line; std::getline(lines, line);) out.insert(line);
    return out;
}

bool installed(const std::string& package)
{
    // The full status is compared because dpkg also remembers removed packages: one whose settings
    // remain reads "deinstall ok config-files" and must not count as installed.
    return has(run("dpkg-query -W -f='${Status}' " + package).out, "install ok installed");
}

// Meant to stand at the start of a shell command, since it begins with a variable assignment. It
// waits up to 900 seconds for another program's package lock. The two --force-conf options let
// dpkg take its default for a changed settings file, or else keep the old one, so that no question
// stops the test.
const char* const kApt = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "
                         "-o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold -y -q";

// No service starts while the test installs (a machine running systemd
// would otherwise start the kiosk and seatd): a policy-rc.d that says no,
// where the machine has none, removed afterwards.
class NoServiceStarts {
public:
    NoServiceStarts()
    {
        // A policy already on the machine is left alone, and made_ stays false so that the
        // destructor does not delete it.
        if (fs::exists(kPolicy)) return;
        // 101 is the code by which policy-rc.d forbids an action; invoke-rc.d then skips the start
        // without an error, and the install goes on. The temporary stream closes at the end of
        // this statement, so the script is complete before it becomes executable.
        std::ofstream(kPolicy) << "#!/bin/sh\n# pelarin package test: no service starts\nexit 101\n";
        ::chmod(kPolicy, 0755);
        made_ = true;
    }
    ~NoServiceStarts()
    {
        if (made_) ::unlink(kPolicy);
    }

private:
    static constexpr const char* kPolicy = "/usr/sbin/policy-rc.d";
    bool made_ = false;
};

// Purges whatever the test installed, whatever happened in between.
class PurgeAtEnd {
public:
    // Only notes the names. Their state is looked up at the end, so the object can be made before
    // the install and copes with packages that never arrived.
    explicit PurgeAtEnd(std::vector<std::string> packages) : packages_(std::move(packages)) {}
    // Done in a destructor because a failed ASSERT returns from the test at once, past any cleanup
    // at its end. After the test's own purge no package is found in either state and apt is not
    // called.
    ~PurgeAtEnd()
    {
        std::string command = std::string(kApt) + " purge";
        bool any = false;
        // "config-files" is the state after a plain removal: the programs are gone, but the
        // settings and the purge script remain, so such a package needs the purge too.
        for (const auto& p : packages_)
            if (installed(p) || has(run("dpkg-query -W -f='${Status}' " + p).out, "config-files")) {
                command += " " + p;
                any = true;
            }
        if (any) run(command);
    }

private:
    std::vector<std::string> packages_;
};

// One long test because each stage needs the one before it: install, upgrade, remove, purge. The
// conditions at the top must stay ahead of the first change to the machine.
TEST(Packages, InstallUpgradeAndPurgeLeaveNothingButTheUser)
{
    NEED_PACKAGES(debs);
    if (const char* v = std::getenv("PELARIN_PACKAGE_INSTALL_TEST"); !v || std::string(v) != "1")
        GTEST_SKIP() << "installs into this machine: only with PELARIN_PACKAGE_INSTALL_TEST=1 (./run package-test)";
    if (::geteuid() != 0) GTEST_SKIP() << "installing needs root";
    if (!fs::exists("/etc/debian_version") || run("command -v apt-get").code != 0) GTEST_SKIP() << "not Debian";
    // One installed package of the set is enough to skip. This has to come before PurgeAtEnd is
    // made, which would otherwise purge an installation the test did not make.
    for (const auto& [name, deb] : debs)
        if (installed(name)) GTEST_SKIP() << name << " is installed here already: not touching it";
    // The folder can be there with no package installed, for instance after a removal without
    // purge. The purge below deletes it, so its presence alone stops the test.
    if (fs::exists("/var/lib/pelarin")) GTEST_SKIP() << "/var/lib/pelarin exists: not touching a panel's data";

    // Taken before the install, so paths that already carry the name are not reported as left
    // behind at the end.
    const auto before = pelarinPaths();
    // Declared before purge and therefore destroyed after it: the policy still holds while the
    // packages are being purged.
    NoServiceStarts noStarts;
    std::vector<std::string> names;
    std::string debArgs;
    for (const auto& [name, deb] : debs) {
        names.push_back(name);
        debArgs += " " + q(deb);
    }
    // Made before the install, so that an install that fails halfway is cleaned up as well.
    PurgeAtEnd purge(names);

    // Install with the dependencies from the archive.
    const auto install = run(std::string(kApt) + " install" + debArgs);
    ASSERT_EQ(install.code, 0) << install.out;
    for (const auto& n : names) EXPECT_TRUE(installed(n)) << n;

    // The programs, from /usr/bin.
    const auto version = run("QT_QPA_PLATFORM=offscreen /usr/bin/PelarinDryer --version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "PelarinDryer " PELARIN_VERSION "\n");
    // The offscreen platform lets Qt programs run without a display. The output is compared whole,
    // standard error included, so a stray warning fails the check too.
    for (const char* program : {"BootLoader", "CopyPelarinFiles"})
        EXPECT_EQ(run(std::string("QT_QPA_PLATFORM=offscreen /usr/bin/") + program + " --version").out,
                  std::string(program) + " " PELARIN_VERSION "\n");
    const auto sim = run("/usr/bin/dryer-sim --help");
    EXPECT_EQ(sim.code, 0);
    EXPECT_TRUE(has(sim.out, "Usage: dryer-sim")) << sim.out;
    EXPECT_EQ(run("/usr/libexec/pelarin/pelarin-session --help").code, 0);
    {
        // The demo makers, from /usr/bin: their sets start the programs in /usr/bin.
        TempDir demo;
        EXPECT_EQ(run("/usr/bin/make-help-files " + q(demo / "help")).code, 0);
        EXPECT_EQ(run("/usr/bin/make-demo-usb --usb " + q(demo / "usb")).code, 0);
        EXPECT_TRUE(has(readFile(demo / "usb" / "VAV_IROVO_D102" / "PelarinDryer.exe"), "/usr/bin/PelarinDryer"));
        EXPECT_EQ(run("/usr/bin/make-demo-set --disk " + q(demo / "disk")).code, 0);
    }

    // The user, in the groups of the serial port, the seat and the render node.
    const auto passwd = run("getent passwd pelarin").out;
    // The colons on both sides pin down the whole home field of the passwd entry:
    // /var/lib/pelarin/disk would not match.
    EXPECT_TRUE(has(passwd, ":/var/lib/pelarin:")) << passwd;
    EXPECT_TRUE(has(passwd, "nologin")) << passwd;
    const auto groups = run("id -nG pelarin").out;
    // The blank in front makes a name match only at the start of a word. One is added before the
    // list because its first group has none.
    for (const char* g : {"dialout", "video", "render"}) EXPECT_TRUE(has(" " + groups, std::string(" ") + g)) << groups;

    // Its folders, and the launcher links on its disk.
    for (const char* dir : {"/var/lib/pelarin", "/var/lib/pelarin/disk", "/var/lib/pelarin/config"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir, &st), 0) << dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
        // 0750 lets the panel's user write and its group read, and shuts out everyone else.
        EXPECT_EQ(st.st_mode & 0777, 0750u) << dir;
        EXPECT_EQ(run(std::string("stat -c %U:%G ") + dir).out, "pelarin:pelarin\n") << dir;
    }
    // Both links lead to the same launcher, yet the calls below expect different programs from
    // them, so it has to go by the name it was called with.
    EXPECT_EQ(fs::read_symlink("/var/lib/pelarin/disk/StartDryer.exe"), "/usr/libexec/pelarin/pelarin-start");
    EXPECT_EQ(fs::read_symlink("/var/lib/pelarin/disk/BootLoader.exe"), "/usr/libexec/pelarin/pelarin-start");

    // What the session starts: the panel through the disk's launcher, the
    // loader through its link, a one-off choice consumed once.
    const std::string asPanelUser = "runuser -u pelarin -- env QT_QPA_PLATFORM=offscreen ";
    // Run as the panel's user because root passes the folders' permission checks anyway and would
    // hide a launcher that this user cannot reach.
    EXPECT_EQ(run(asPanelUser + "/var/lib/pelarin/disk/StartDryer.exe --version").out, "PelarinDryer " PELARIN_VERSION "\n");
    EXPECT_EQ(run(asPanelUser + "/var/lib/pelarin/disk/BootLoader.exe --version").out, "BootLoader " PELARIN_VERSION "\n");
    {
        TempDir runtime;
        ::chown(runtime.path().c_str(), 0, 0);
        // The request for the next start. The first session call has to obey it and delete it, so
        // that the second finds nothing and falls back to the panel.
        std::ofstream(runtime / "next-start") << "installer\n";
        const std::string session = "env QT_QPA_PLATFORM=offscreen RUNTIME_DIRECTORY=" + q(runtime.path()) +
                                    " /usr/libexec/pelarin/pelarin-start session --version";
        EXPECT_TRUE(has(run(session).out, "CopyPelarinFiles " PELARIN_VERSION "\n"));
        EXPECT_FALSE(fs::exists(runtime / "next-start"));
        EXPECT_TRUE(has(run(session).out, "PelarinDryer " PELARIN_VERSION "\n"));
        // With the request file gone, the environment variable alone picks the loader.
        EXPECT_TRUE(has(run("PELARIN_START=bootloader " + session).out, "BootLoader " PELARIN_VERSION "\n"));
    }

    // The service is enabled (without a running systemd too) and its units
    // pass systemd's own check, manual pages and programs included.
    EXPECT_TRUE(fs::is_symlink("/etc/systemd/system/multi-user.target.wants/pelarin-panel.service"));
    std::string units = "/lib/systemd/system/pelarin-panel.service /lib/systemd/system/pelarin-usb@.service";
    if (debs.count("pelarin-web")) units += " /lib/systemd/system/pelarin-web.service";
    // (--man=no: verify would format the pages, and man-db would keep the
    // formatted copies in its cache after the purge; they are looked up below.)
    const auto verify = run("systemd-analyze verify --man=no " + units);
    EXPECT_EQ(verify.code, 0) << verify.out;
    // The exit code is not enough, since verify can print a warning and still return 0.
    EXPECT_EQ(verify.out, "");
    std::cout << "systemd-analyze verify " << units << ": " << (verify.out.empty() ? "no findings\n" : verify.out);
    // man -w only reports where a page lies and does not format it, so nothing gets into the
    // cache.
    for (const char* page : {"PelarinDryer", "BootLoader", "CopyPelarinFiles", "dryer-sim", "dryer-fleet-sim", "make-demo-usb"})
        EXPECT_EQ(run(std::string("man -w ") + page).code, 0) << page;
    EXPECT_TRUE(fs::exists("/usr/share/doc/pelarin-panel/install.md.gz"));
    // udev reads the rules without complaint.
    const auto udev = run("udevadm test --action=add /sys/class/tty/ttyS0 2>&1 | grep -i -E 'pelarin.*(invalid|error|fail)'");
    // The pipeline's exit code is that of grep: 0 would mean that it found a complaint about a
    // pelarin rule, so here a nonzero code is the good result.
    EXPECT_NE(udev.code, 0) << udev.out;

    // Data the panel wrote, and a changed setting, outlive an upgrade.
    std::ofstream("/var/lib/pelarin/disk/ShutdownHistoryDB") << "history";
    std::ofstream("/var/lib/pelarin/config/GRAPH_HORIZONTAL_SCALE") << "2";
    // The upgrade package below carries the same settings file as the first one, so dpkg sees a
    // change on this side only and has to keep it.
    std::ofstream("/etc/default/pelarin", std::ios::app) << "PELARIN_PORT=/dev/ttyUSB7\n";
    TempDir work;
    const auto unpacked = work / "unpacked";
    // The upgrade is made from the package under test: unpacked with its control files, given a
    // new version and packed again. Apart from the version, both hold the same.
    ASSERT_EQ(run("dpkg-deb -R " + q(debs.at("pelarin-panel")) + " " + q(unpacked)).code, 0);
    // Must sort after the installed version, or apt would refuse it as a downgrade:
    // 1.4.0-1+upgrade1 is newer than 1.4.0-1.
    const std::string newer = std::string(PELARIN_VERSION) + "-1+upgrade1";
    ASSERT_EQ(run("sed -i 's/^Version: .*/Version: " + newer + "/' " + q(unpacked / "DEBIAN" / "control")).code, 0);
    const auto upgradeDeb = work / "pelarin-panel_upgrade.deb";
    // Records root as the owner of every entry, whoever owns the unpacked files.
    ASSERT_EQ(run("dpkg-deb --root-owner-group -b " + q(unpacked) + " " + q(upgradeDeb)).code, 0);
    const auto upgrade = run(std::string(kApt) + " install " + q(upgradeDeb));
    ASSERT_EQ(upgrade.code, 0) << upgrade.out;
    // Shows that the new package really went in; had apt done nothing, the checks on the kept data
    // would pass just the same.
    EXPECT_EQ(run("dpkg-query -W -f='${Version}' pelarin-panel").out, newer);
    EXPECT_EQ(readFile("/var/lib/pelarin/disk/ShutdownHistoryDB"), "history");
    EXPECT_EQ(readFile("/var/lib/pelarin/config/GRAPH_HORIZONTAL_SCALE"), "2");
    EXPECT_TRUE(has(readFile("/etc/default/pelarin"), "PELARIN_PORT=/dev/ttyUSB7\n"));

    // Removal keeps the data; purge removes it and every file of the packages.
    const auto remove = run(std::string(kApt) + " remove pelarin-panel");
    ASSERT_EQ(remove.code, 0) << remove.out;
    EXPECT_TRUE(fs::exists("/var/lib/pelarin/disk/ShutdownHistoryDB"));
    EXPECT_TRUE(fs::exists("/etc/default/pelarin"));
    // The password file is written by the test and belongs to no package, so dpkg would not delete
    // it by itself. That /etc/pelarin is gone at the end shows that the purge script clears it.
    // The folder is made again in case the removal took it away empty.
    fs::create_directories("/etc/pelarin");
    std::ofstream("/etc/pelarin/mqtt-password") << "secret";
    std::string purgeCommand = std::string(kApt) + " purge";
    // Names the panel too: it is already removed, but its settings and data wait for the purge.
    for (const auto& n : names) purgeCommand += " " + n;
    const auto purged = run(purgeCommand);
    ASSERT_EQ(purged.code, 0) << purged.out;
    for (const auto& n : names) EXPECT_FALSE(installed(n)) << n;
    std::set<std::string> left;
    for (const auto& p : pelarinPaths())
        if (!before.count(p)) left.insert(p);
    // The streamed text is evaluated only when the check fails, so the list is put together just
    // for the message.
    EXPECT_TRUE(left.empty()) << "left behind: " << [&] {
        std::string s;
        for (const auto& p : left) s += p + " ";
        return s;
    }();
    // Checked by name as well, because a path that was there before the install would be missing
    // from left.
    for (const char* gone : {"/var/lib/pelarin", "/var/cache/pelarin", "/etc/pelarin", "/etc/default/pelarin"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    // What purge keeps, as docs/install.md says: the user and its group.
    EXPECT_EQ(run("getent passwd pelarin").code, 0);
    EXPECT_TRUE(has(installDoc(), "keeps the `pelarin` user"));
}

}  // namespace
