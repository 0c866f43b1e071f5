/*
 * Starts a program through two forks, so that it belongs to no one here and leaves no zombie. The
 * argument and environment arrays are built first, then the child forks a grandchild and exits,
 * and the grandchild calls exec. The parent learns the outcome from two sources: the child's exit
 * status tells whether the second fork worked, and a pipe tells whether exec did.
 */
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelarin::platform {

namespace {

// This environment with `overrides` set, built before the fork.
std::vector<std::string> mergedEnvironment(const Environment& overrides)
{
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const auto name = entry.substr(0, entry.find('='));
        // Inherited entries that are overridden are left out, so a name does not appear twice with
        // the old value found first.
        const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const auto& o) { return o.first == name; });
        if (!replaced) merged.emplace_back(entry);
    }
    for (const auto& [name, value] : overrides) merged.push_back(name + "=" + value);
    return merged;
}

}  // namespace

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const Environment& env)
{
    // The strings are complete before pointers into them are taken, since later growth could move
    // them. Doing this before fork also keeps memory allocation out of the child, where another
    // thread's lock might be held forever.
    std::vector<std::string> argvStore;
    argvStore.push_back(program.string());
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = mergedEnvironment(env);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    // An error pipe closed on exec tells the parent whether exec succeeded.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;

    const pid_t child = fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // A new session cuts the program off from this process's terminal and its signals.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        // The signal mask survives exec, so signals blocked here would otherwise stay blocked in
        // the new program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        const int err = errno;
        // Reached only when exec failed; the error number in the pipe is what tells the parent.
        [[maybe_unused]] auto n = ::write(pipeFds[1], &err, sizeof err);
        _exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int err = 0;
    ssize_t n;
    do {
        // The parent has closed its own write end, so this read returns 0 once a successful exec
        // closes the last one. After a failed exec it returns the bytes of the error number.
        n = ::read(pipeFds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace pelarin::platform
