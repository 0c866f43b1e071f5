#pragma once
// Records shutdowns for the link thread without letting it wait on the disk:
// the call takes the time and queues the warning; a worker thread of its own
// writes the queue to the shutdown history.

#include "warnings/shutdown_history.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pelarin::warnings {

class ShutdownRecorder {
public:
    // Told the outcome of every record, on the worker thread.
    using OutcomeHandler = std::function<void(const StoreResult&)>;

    explicit ShutdownRecorder(ShutdownHistory history, OutcomeHandler onOutcome = {});
    // Writes what is still queued, then ends the worker.
    ~ShutdownRecorder();
    ShutdownRecorder(const ShutdownRecorder&) = delete;
    ShutdownRecorder& operator=(const ShutdownRecorder&) = delete;

    // Safe from any thread; takes the time from the history's clock now and
    // never waits for the store.
    void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId);

    // Waits until everything queued before the call is written.
    void flush();

private:
    struct Pending {
        std::uint8_t nodeId;
        std::uint8_t warningId;
        platform::LocalTime at;
    };

    void run();

    ShutdownHistory history_;
    OutcomeHandler onOutcome_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Pending> queue_;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t writtenCount_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace pelarin::warnings
