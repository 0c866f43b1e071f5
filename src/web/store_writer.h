#pragma once
// Writes what arrives to the store on a thread of its own, in one transaction
// per turn: the server thread only appends to the pending batch. A slow disk
// makes the batches larger, never the server slower. Once an hour the graph
// records older than 30 days go.

#include "web/store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace pelarin::web {

class StoreWriter {
public:
    using Log = std::function<void(const std::string&)>;
    using Now = std::function<UnixTime()>;

    struct Stats {
        std::size_t pending = 0;       // items waiting for the next transaction
        std::size_t mostPending = 0;   // since the last stats()
        std::uint64_t written = 0;     // items committed
        std::uint64_t batches = 0;
        double slowestBatchMs = 0;     // since the last stats()
        std::uint64_t historyRepeats = 0;
        std::uint64_t failures = 0;
    };

    StoreWriter(std::unique_ptr<Store> store, Now now, Log log,
                std::chrono::milliseconds gather = std::chrono::milliseconds(200));
    // Writes what is still pending, then ends the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // `mark`: the fleet's event number once the message was applied; what is
    // committed up to it, storedMark() says.
    void add(const TelemetryMessage& message, UnixTime received, std::uint64_t mark = 0);
    // Every shutdown and graph record up to this fleet event number is in the
    // store: a page rendered from the store gets the later ones live.
    std::uint64_t storedMark() const { return storedMark_.load(); }
    // Waits until everything added so far is committed (tests, shutdown).
    void flush();
    Stats stats();

private:
    void run();
    void prune();
    void putBack(StoreBatch batch);

    std::unique_ptr<Store> store_;
    Now now_;
    Log log_;
    std::chrono::milliseconds gather_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    StoreBatch pending_;
    std::map<std::string, std::size_t> stateIndex_;  // dryer -> its entry in pending_.states
    std::uint64_t added_ = 0;
    std::uint64_t pendingMark_ = 0;
    std::atomic<std::uint64_t> storedMark_ {0};
    std::uint64_t committed_ = 0;
    bool stopping_ = false;
    Stats stats_;
    UnixTime lastPrune_ = 0;
    std::uint64_t droppedGraph_ = 0;
    std::thread worker_;
};

}  // namespace pelarin::web
