/*
 * Runs one command as a supervised chain: runSession starts it, waits until no child process is
 * left, waits out a delay and starts it again. Signals are not caught by handlers but read from
 * one signalfd, which the wait for children, the restart delay and endAll share. Whether a chain
 * is over is decided by reap; a SIGCHLD is just the prompt to ask it again. RestartPolicy turns
 * the run time and the last delay into the next delay.
 */
#include "session.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace pelarin::session {

namespace {

using Clock = std::chrono::steady_clock;

void say(const std::string& line) { std::cerr << "pelarin-session: " << line << std::endl; }

// A child is listed under the thread that forked it, so the whole task directory has to be read,
// not just the main thread's entry. A process that has already gone gives an empty list.
std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> out;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(taskDir.c_str());
    if (!dir) return out;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(taskDir + "/" + entry->d_name + "/children");
        pid_t child = 0;
        while (in >> child) out.push_back(child);
    }
    ::closedir(dir);
    return out;
}

std::string describe(int status)
{
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Reaps every child that has ended. False once no child is left.
bool reap(pid_t first, std::optional<int>& firstStatus)
{
    // One SIGCHLD can stand for several ended children, because pending signals of the same number
    // merge. Stopping after one child would leave zombies and could leave the caller asleep with
    // nothing left to wait for.
    for (;;) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            if (pid == first) firstStatus = status;
            continue;
        }
        if (pid == 0) return true;
        if (errno == EINTR) continue;
        return false;  // ECHILD: nothing below us any more
    }
}

// argv points into the strings of `command` and ends with a null pointer, as execv needs. The
// child puts the original signal mask back first: a blocked mask survives execv, and the program
// would then not react to TERM. If execv fails, the child leaves with 127 through _exit, which
// skips the exit handlers it inherited.
pid_t start(const std::vector<std::string>& command, const sigset_t& original)
{
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::sigprocmask(SIG_SETMASK, &original, nullptr);
        ::execv(argv[0], argv.data());
        std::fprintf(stderr, "pelarin-session: cannot start %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    return pid;
}

// TERM to everything below us, KILL to what is left after `grace`; every
// child reaped before returning.
void endAll(int signalFd, Millis grace)
{
    auto signalAll = [](int sig) {
        const auto all = descendants(::getpid());
        for (const pid_t pid : all) ::kill(pid, sig);
        return !all.empty();
    };
    std::optional<int> ignored;
    if (!signalAll(SIGTERM)) {
        reap(-1, ignored);
        return;
    }
    const auto deadline = Clock::now() + grace;
    while (reap(-1, ignored)) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0) {
            signalAll(SIGKILL);
            while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {}
            return;
        }
        pollfd p {signalFd, POLLIN, 0};
        // Sleeps for 100 ms at most, less near the deadline: with 30 ms left it is 30. A SIGCHLD
        // ends the sleep early. What is read is dropped, so a second TERM does not shorten the
        // grace.
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) > 0) {
            signalfd_siginfo info {};
            [[maybe_unused]] auto n = ::read(signalFd, &info, sizeof info);
        }
    }
}

// The text must be a number from end to end: "250" gives 250, while "", "250ms" and "+250" give
// nothing.
std::optional<long long> number(std::string_view text)
{
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A day at most: the waits are doubled, and must not overflow.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 86'400'000) return std::nullopt;
    return value;
}

}  // namespace

// With the defaults, chains that keep ending quickly wait 1000, 2000, 4000, 8000, 16000 and then
// 30000 ms, as 32000 is cut to `longest`. One steady run brings the wait back to 1000.
Millis RestartPolicy::next(Millis ranFor, Millis previous) const
{
    if (ranFor >= steady || previous.count() < 0) return first;
    // Doubled from at least 1 ms: a wait of 0 must not stay 0 for ever.
    return std::min(longest, std::max(first, std::max(previous, Millis(1)) * 2));
}

// Walks breadth first from a queue; `root` itself is not in the result. This is a snapshot: a
// program forked after its parent was read is not in it.
std::vector<pid_t> descendants(pid_t root)
{
    std::vector<pid_t> out;
    std::vector<pid_t> todo = childrenOf(root);
    while (!todo.empty()) {
        const pid_t pid = todo.front();
        todo.erase(todo.begin());
        // A process can turn up twice when its parent ends during the walk and it moves to another
        // one.
        if (std::find(out.begin(), out.end(), pid) != out.end()) continue;
        out.push_back(pid);
        const auto more = childrenOf(pid);
        todo.insert(todo.end(), more.begin(), more.end());
    }
    return out;
}

int runSession(const SessionOptions& options)
{
    // Programs that detach re-parent to us instead of to the service
    // manager, so "none left" is simply "no child left".
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        say(std::string("cannot become the programs' subreaper: ") + std::strerror(errno));
        return 1;
    }
    sigset_t mask;
    sigset_t original;
    sigemptyset(&mask);
    // These must be blocked before the first fork. The SIGCHLD of a child that ends right away
    // then stays pending for signalFd, and TERM, INT and HUP do not end the supervisor by their
    // default action.
    for (const int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&mask, sig);
    ::sigprocmask(SIG_BLOCK, &mask, &original);
    const int signalFd = ::signalfd(-1, &mask, SFD_CLOEXEC);
    if (signalFd < 0) {
        say(std::string("cannot watch signals: ") + std::strerror(errno));
        return 1;
    }

    Millis delay {-1};  // none yet
    for (;;) {
        const auto startedAt = Clock::now();
        const pid_t first = start(options.command, original);
        // A failed fork does not end the session: with no child, reap gives false at once, and the
        // start is tried again after the delay, like a chain that ended quickly.
        if (first < 0) say(std::string("cannot start a program: ") + std::strerror(errno));
        std::optional<int> firstStatus;
        bool stop = false;
        // Wait until every program of the chain has ended.
        while (!stop && reap(first, firstStatus)) {
            signalfd_siginfo info {};
            // Blocks until a signal comes. A child that ended after reap looked has left its
            // SIGCHLD pending, so the read returns at once and its end is not missed.
            if (::read(signalFd, &info, sizeof info) != sizeof info) continue;
            if (info.ssi_signo != SIGCHLD) stop = true;
        }
        if (stop) {
            say("stopping: ending every program of the panel");
            endAll(signalFd, options.stopGrace);
            ::close(signalFd);
            return 0;
        }
        // Measured over the whole chain: a first program that hands over and exits at once still
        // counts as steady if what it started runs on.
        const auto ran = std::chrono::duration_cast<Millis>(Clock::now() - startedAt);
        delay = options.restart.next(ran, delay);
        say("every program has ended (" + options.command.front() +
            (firstStatus ? " ended with " + describe(*firstStatus) : std::string()) + ", the chain ran " +
            std::to_string(ran.count() / 1000) + " s); starting it again in " + std::to_string(delay.count()) + " ms");

        // Wait out the delay, still answering a stop.
        const auto until = Clock::now() + delay;
        for (;;) {
            const auto left = std::chrono::duration_cast<Millis>(until - Clock::now());
            if (left.count() <= 0) break;
            pollfd p {signalFd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            signalfd_siginfo info {};
            // A stop needs no endAll here, as no child is left during the delay. A leftover
            // SIGCHLD is dropped and the wait goes on.
            if (::read(signalFd, &info, sizeof info) == sizeof info && info.ssi_signo != SIGCHLD) {
                ::close(signalFd);
                return 0;
            }
        }
    }
}

// Arguments after the program are passed on unread: in `--steady 5000 /bin/x --help` the --help
// goes to /bin/x. `error` is set but not cleared here, so it must come in empty.
SessionOptions parseSessionOptions(const std::vector<std::string>& args, std::string& error, bool& help)
{
    SessionOptions o;
    help = false;
    std::size_t i = 0;
    while (i < args.size()) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (!a.starts_with("-")) break;
        if (a == "--help" || a == "-h") {
            help = true;
            return o;
        }
        Millis* target = a == "--restart-delay" ? &o.restart.first
                         : a == "--longest-delay" ? &o.restart.longest
                         : a == "--steady" ? &o.restart.steady
                         : a == "--stop-grace" ? &o.stopGrace
                                               : nullptr;
        if (!target) {
            error = "unknown option '" + a + "' (see --help)";
            return o;
        }
        const auto value = i + 1 < args.size() ? number(args[i + 1]) : std::nullopt;
        if (!value) {
            error = a + " needs a number of milliseconds (at most 86400000)";
            return o;
        }
        *target = Millis(*value);
        i += 2;
    }
    o.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (o.command.empty()) error = "the program to start is missing (see --help)";
    else if (!o.command.front().starts_with("/")) error = "the program to start needs an absolute path";
    else if (o.restart.longest < o.restart.first) o.restart.longest = o.restart.first;
    if (!error.empty()) o.command.clear();
    return o;
}

// The defaults are written out here by hand and repeat the initial values in session.h, so the two
// must change together.
std::string sessionUsage()
{
    return "Usage: pelarin-session [options] [--] PROGRAM [ARG...]\n"
           "Starts PROGRAM and waits until it and every program it started, detached or not, has\n"
           "ended; then starts it again. Ends them all on TERM, INT or HUP.\n\n"
           "  --restart-delay MS   wait before starting again (default 1000)\n"
           "  --longest-delay MS   the wait doubles up to this while the programs keep ending\n"
           "                       within --steady (default 30000)\n"
           "  --steady MS          a run this long counts as steady (default 60000)\n"
           "  --stop-grace MS      from TERM to KILL when stopping (default 5000)\n"
           "  --help\n";
}

}  // namespace pelarin::session
