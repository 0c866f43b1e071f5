#pragma once
// Runs one of the project's programs from build/bin for end-to-end tests.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::test {

std::filesystem::path binDir();

class ChildProcess {
public:
    // Starts `program` (a name in build/bin) with `args`; stdin is a pipe the
    // test can write to, stdout and stderr are collected.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeStdin(const std::string& text);
    // Waits for the exit; the exit code, or empty on time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool running();
    void terminate();
    // Reads stdout until a line containing `needle` arrives or time runs out.
    std::optional<std::string> waitForLine(const std::string& needle, std::chrono::milliseconds timeout);
    std::string output();  // all stdout read so far
    int pid() const { return pid_; }

private:
    void pump(int timeoutMs);
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string collected_;
    std::optional<int> exitCode_;
};

}  // namespace pelarin::test
