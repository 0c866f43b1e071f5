#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelarin::platform {

namespace {

// This process's environment with `changes` set, built before the fork.
std::vector<std::string> childEnvironment(const Environment& changes)
{
    std::vector<std::string> env;
    for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const auto replaced = [&](const auto& change) {
            return entry.size() > change.first.size() && entry.starts_with(change.first) &&
                   entry[change.first.size()] == '=';
        };
        if (std::none_of(changes.begin(), changes.end(), replaced)) env.emplace_back(entry);
    }
    return env;
}

}  // namespace

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const Environment& environment)
{
    std::vector<std::string> argvStore;
    argvStore.push_back(program.string());
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = childEnvironment(environment);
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
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        const int err = errno;
        [[maybe_unused]] auto n = ::write(pipeFds[1], &err, sizeof err);
        _exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int err = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace pelarin::platform
