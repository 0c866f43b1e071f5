/*
 * Starts a program with its standard streams on pipes and gathers its output for a test. One pipe
 * carries stdin, the other both stdout and stderr, mixed in order of arrival. There is no reader
 * thread: output is moved into collected_ only while wait, waitForLine or output runs. running()
 * collects the exit status and caches it, and the other methods build on that.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pelarin::test {

std::filesystem::path binDir()
{
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("PELARIN_BIN_DIR"); dir && *dir) return dir;
    // Tests and programs all land in build/bin.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv)
{
    int inPipe[2], outPipe[2];
    // Close-on-exec keeps the original pipe ends out of the started program. The dup2 copies do
    // not inherit the flag, so descriptors 0 to 2 stay open there.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const std::string path = (binDir() / program).string();
    // By convention the first argument is the program's own path.
    std::vector<std::string> argStore {path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    // The given variables first: the first of two equal names wins.
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // A test that dies takes its children with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(outPipe[1], 2);
        std::vector<char*> argv, envp;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(path.c_str(), argv.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and stream flushing copied
        // from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    // Lets the read loop in pump end when the pipe is empty instead of blocking.
    fcntl(out_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    terminate();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

void ChildProcess::writeStdin(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // On any other error the rest of the text is dropped without a report.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void ChildProcess::pump(int timeoutMs)
{
    pollfd p {out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(out_, buf, sizeof buf);
        // Covers both end of output and an empty pipe.
        if (n <= 0) break;
        collected_.append(buf, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::running()
{
    // waitpid can deliver the status only once, so a known exit code must end the check here.
    if (exitCode_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // A death by signal is reported as shells do: SIGTERM, 15, becomes 143.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        // Reading while waiting matters: a child that fills the pipe would block and never exit.
        pump(20);
    }
    // Picks up what the child wrote just before it exited.
    pump(0);
    return exitCode_;
}

void ChildProcess::terminate()
{
    if (!running()) return;
    kill(pid_, SIGTERM);
    // Five seconds to shut down in good order, then a kill that cannot be ignored.
    if (!wait(std::chrono::seconds(5))) {
        kill(pid_, SIGKILL);
        wait(std::chrono::seconds(5));
    }
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& needle, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Searches everything collected so far, so a line that came before the call is found at
        // once, and a repeated call finds the same line again.
        std::size_t pos = collected_.find(needle);
        if (pos != std::string::npos) {
            const std::size_t start = collected_.rfind('\n', pos);
            const std::size_t stop = collected_.find('\n', pos);
            // Cuts out the line without its newline: in "a\nready 1\nb" the needle "ready" gives
            // "ready 1". Without a newline after it, the text received so far is returned.
            return collected_.substr(start == std::string::npos ? 0 : start + 1,
                                     stop == std::string::npos ? std::string::npos : stop - (start == std::string::npos ? 0 : start + 1));
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        pump(50);
    }
}

std::string ChildProcess::output()
{
    pump(0);
    return collected_;
}

}  // namespace pelarin::test
