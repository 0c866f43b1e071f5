// pelarin-session: the kiosk service's supervisor. It must start the panel
// again only once every program of a hand-over chain has ended (they detach
// from one another), and end them all when the service stops.

#include "child_process.h"
#include "session.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pelarin::session {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;

// The stream is a temporary and closes at the end of its statement. That matters, because Linux
// refuses to execute a file that is still open for writing.
std::filesystem::path script(const TempDir& dir, const std::string& name, const std::string& body)
{
    const auto path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path;
}

// A file that does not exist yet gives no lines, so a test can poll it before the program has
// written anything.
std::vector<std::string> lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Polls every 20 ms against the steady clock, which changes of the system time do not affect. The
// last call after the deadline catches a condition that came true during the final sleep, and
// means that done() runs at least once even with a limit of zero.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// Signal 0 delivers nothing and only asks whether the process exists. A refusal for lack of rights
// still means that it does, so ESRCH alone counts as gone. A process that has ended but was not
// yet collected by its parent still counts as alive.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Gives 0 for a file that is missing or still empty. The shell creates the file before it writes
// the number, so callers wait for a value above 0 and not just for the file.
pid_t readPid(const std::filesystem::path& file)
{
    pid_t pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

TEST(RestartPolicy, WaitsLongerWhileTheChainKeepsEndingQuickly)
{
    // A first wait of 1 s, a longest of 30 s, and a run of 60 s counts as steady. In the cases
    // below, previous is the wait before this one, with -1 for none yet: 16000 doubles to 32000
    // and is cut to 30000, while a run of 59999 is 1 ms short of steady and still doubles 4000 to
    // 8000.
    const RestartPolicy p {Millis(1000), Millis(30000), Millis(60000)};
    struct Case {
        Millis ran, previous, expected;
    } cases[] = {
        {Millis(0), Millis(-1), Millis(1000)},         // the first restart
        {Millis(500), Millis(1000), Millis(2000)},     // ended quickly again: doubled
        {Millis(500), Millis(16000), Millis(30000)},   // never beyond the longest wait
        {Millis(500), Millis(30000), Millis(30000)},
        {Millis(60000), Millis(30000), Millis(1000)},  // a steady run starts over
        {Millis(59999), Millis(4000), Millis(8000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.next(c.ran, c.previous), c.expected) << c.ran.count() << " after " << c.previous.count();

    // No wait at all asked: it still grows while the chain keeps failing.
    const RestartPolicy none {Millis(0), Millis(30000), Millis(60000)};
    EXPECT_EQ(none.next(Millis(5), Millis(-1)), Millis(0));
    // Doubling 0 would stay at 0 for ever, so the wait has to step to 2 ms first and doubles from
    // there.
    EXPECT_EQ(none.next(Millis(5), Millis(0)), Millis(2));
    EXPECT_EQ(none.next(Millis(5), Millis(2)), Millis(4));
}

TEST(SessionOptions, TakesTheProgramAndItsArgumentsAfterTheOptions)
{
    std::string error;
    bool help = false;
    // Options end at the first word that is not one, so --x and -y go to the program although they
    // look like options. --longest-delay is not given, and its default of 30000 is checked below.
    const auto o = parseSessionOptions({"--restart-delay", "50", "--steady", "700", "/bin/prog", "--x", "-y"}, error, help);
    EXPECT_EQ(error, "");
    EXPECT_EQ(o.command, (std::vector<std::string> {"/bin/prog", "--x", "-y"}));
    EXPECT_EQ(o.restart.first, Millis(50));
    EXPECT_EQ(o.restart.steady, Millis(700));
    EXPECT_EQ(o.restart.longest, Millis(30000));

    // After "--" everything belongs to the command. The trailing --restart-delay has no number and
    // would be an error if it were still read as an option.
    const auto d = parseSessionOptions({"--", "/bin/prog", "--restart-delay"}, error, help);
    EXPECT_EQ(error, "");
    EXPECT_EQ(d.command, (std::vector<std::string> {"/bin/prog", "--restart-delay"}));
}

TEST(SessionOptions, RefusesWhatItCannotRun)
{
    // The limit of 86400000 ms is one day; 86400001 is the first value beyond it. The messages are
    // compared word for word.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "the program to start is missing (see --help)"},
        {{"--restart-delay", "50"}, "the program to start is missing (see --help)"},
        {{"prog"}, "the program to start needs an absolute path"},
        {{"--restart-delay", "x", "/bin/prog"}, "--restart-delay needs a number of milliseconds (at most 86400000)"},
        {{"--restart-delay", "-5", "/bin/prog"}, "--restart-delay needs a number of milliseconds (at most 86400000)"},
        {{"--longest-delay", "86400001", "/bin/prog"},
         "--longest-delay needs a number of milliseconds (at most 86400000)"},
        {{"--steady"}, "--steady needs a number of milliseconds (at most 86400000)"},
        {{"--bogus", "/bin/prog"}, "unknown option '--bogus' (see --help)"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool help = false;
        const auto o = parseSessionOptions(c.args, error, help);
        EXPECT_EQ(error, c.error);
        // A refused command line must leave no command behind either, so that a caller has nothing
        // to start by mistake.
        EXPECT_TRUE(o.command.empty());
    }
    std::string error;
    bool help = false;
    parseSessionOptions({"--help"}, error, help);
    EXPECT_TRUE(help);
}

TEST(SessionDescendants, FindsChildrenAndTheirChildren)
{
    TempDir dir;
    const auto pids = dir / "pids";
    // The outer shell starts one sleep directly and a second one through an inner shell, which
    // gives three levels. The inner shell gets the file name as $0, the first word after its
    // script. Both waits keep the shells running; if they ended, the sleeps would pass to another
    // parent and drop out of the tree.
    const auto tree = script(dir, "tree", "sleep 30 & echo $! > \"$1.a\"; sh -c 'sleep 30 & echo $! > \"$0.b\"; wait' \"$1\" & wait\n");
    ChildProcess shell("/bin/sh", {tree.string(), pids.string()});
    ASSERT_TRUE(waitFor([&] { return readPid(pids.string() + ".a") > 0 && readPid(pids.string() + ".b") > 0; }, 5s));
    // Searched from the test process itself, so the outer shell is a child and the sleeps lie two
    // and three levels down.
    const auto found = descendants(::getpid());
    for (const pid_t p : {pid_t(shell.pid()), readPid(pids.string() + ".a"), readPid(pids.string() + ".b")})
        EXPECT_NE(std::find(found.begin(), found.end(), p), found.end()) << p;
    // The list is taken while the shell still runs, since its children could not be found through
    // its pid once it had ended.
    for (const pid_t p : descendants(shell.pid())) ::kill(p, SIGKILL);
    shell.terminate();
}

// The first program hands over to a detached one and ends at once, as the
// installer and the loader do; the chain counts as ended only when the
// detached one has ended too.
TEST(Session, StartsAgainOnlyWhenEveryDetachedProgramHasEnded)
{
    TempDir dir;
    const auto log = dir / "log";
    // setsid moves the background part into a session of its own, and it writes "ended" about 0.3
    // s after the first program has exited. A supervisor that watched only its direct child would
    // write "start" again before that.
    const auto first = script(dir, "first",
                              "echo start >> \"$1\"\n"
                              "setsid sh -c 'sleep 0.3; echo ended >> \"$0\"' \"$1\" &\n"
                              "exit 0\n");
    // The wait between starts is held at 10 ms, far below the 0.3 s of the detached part, so a
    // restart that comes too early shows in the log.
    ChildProcess session("pelarin-session", {"--restart-delay", "10", "--longest-delay", "10", first.string(), log.string()});
    // Five lines are start, ended, start, ended, start: two complete rounds and the beginning of a
    // third.
    ASSERT_TRUE(waitFor([&] { return lines(log).size() >= 5; }, 10s)) << lines(log).size();
    session.terminate();
    ASSERT_EQ(session.wait(5s), 0);
    const auto seen = lines(log);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? "start" : "ended") << i;
}

TEST(Session, EndsEveryProgramWhenItIsStopped)
{
    TempDir dir;
    // exec keeps the process number, so the number written by each shell is that of the sleep it
    // turns into. Inside sh -c, $$ is the inner shell's own number.
    const auto first = script(dir, "first",
                              "setsid sh -c 'echo $$ > \"$0.detached\"; exec sleep 60' \"$1\" &\n"
                              "echo $$ > \"$1.first\"\n"
                              "exec sleep 60\n");
    const auto pids = dir / "pids";
    ChildProcess session("pelarin-session", {first.string(), pids.string()});
    ASSERT_TRUE(waitFor([&] { return readPid(pids.string() + ".first") > 0 && readPid(pids.string() + ".detached") > 0; }, 5s));
    const pid_t a = readPid(pids.string() + ".first");
    const pid_t b = readPid(pids.string() + ".detached");
    ASSERT_TRUE(alive(a));
    ASSERT_TRUE(alive(b));
    ::kill(session.pid(), SIGTERM);
    EXPECT_EQ(session.wait(5s), 0);
    // Checked right after the session has exited: both programs have to be gone by then, not some
    // time later.
    EXPECT_FALSE(alive(a));
    EXPECT_FALSE(alive(b));
}

TEST(Session, KillsAProgramThatIgnoresTheStop)
{
    TempDir dir;
    // The trap is set before the number is written, so once the test can read the number the
    // program already ignores SIGTERM. The loop keeps the shell itself alive.
    const auto first = script(dir, "first", "trap '' TERM\necho $$ > \"$1\"\nwhile :; do sleep 0.05; done\n");
    const auto pidFile = dir / "pid";
    // A grace of 300 ms leaves ample time within the 5 s wait below for the session to give up on
    // SIGTERM and end the program by force.
    ChildProcess session("pelarin-session", {"--stop-grace", "300", first.string(), pidFile.string()});
    ASSERT_TRUE(waitFor([&] { return readPid(pidFile) > 0; }, 5s));
    const pid_t stubborn = readPid(pidFile);
    ::kill(session.pid(), SIGTERM);
    EXPECT_EQ(session.wait(5s), 0);
    EXPECT_FALSE(alive(stubborn));
}

TEST(Session, KeepsTryingAProgramThatCannotStart)
{
    TempDir dir;
    // The path is well formed but names no file, so the options are accepted and the start itself
    // fails. With waits of 10 to 20 ms, the 200 ms below leave room for several attempts.
    ChildProcess session("pelarin-session", {"--restart-delay", "10", "--longest-delay", "20", (dir / "missing").string()});
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(session.running());
    ::kill(session.pid(), SIGTERM);
    EXPECT_EQ(session.wait(5s), 0);
}

TEST(Session, RefusesBadOptions)
{
    ChildProcess bad("pelarin-session", {"--restart-delay", "soon", "/bin/true"});
    // 2 is the exit code for a refused command line, 0 the one for --help. That the session ends
    // at all also shows that it did not begin to supervise /bin/true.
    EXPECT_EQ(bad.wait(5s), 2);
    ChildProcess none("pelarin-session", {});
    EXPECT_EQ(none.wait(5s), 2);
    ChildProcess help("pelarin-session", {"--help"});
    EXPECT_EQ(help.wait(5s), 0);
    EXPECT_NE(help.output().find("Usage: pelarin-session"), std::string::npos);
}

}  // namespace
}  // namespace pelarin::session
