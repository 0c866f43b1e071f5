#pragma once
// A pseudo-terminal pair: the slave stands for the panel's serial device, the
// master is the far end a test reads and writes.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pelarin::test {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    void writeMaster(const std::vector<std::uint8_t>& bytes);
    // Reads what the master has, waiting up to `timeout` for the first byte and
    // then `settle` after each further byte.
    std::vector<std::uint8_t> readMaster(std::chrono::milliseconds timeout,
                                         std::chrono::milliseconds settle = std::chrono::milliseconds(20));

private:
    int master_ = -1;
    int slaveKeep_ = -1;  // keeps the slave side alive between openers
    std::string slavePath_;
};

}  // namespace pelarin::test
