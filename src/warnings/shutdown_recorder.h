#pragma once
// The one way into the shutdown history. Its worker thread runs every
// operation on the store in turn: the records the link thread asks for (the
// call takes the time and queues the warning, never waiting on the disk) and
// the reads, exports and clears of the history screen (which wait for their
// answer). So a clear never meets a record half written.

#include "warnings/shutdown_history.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace pelarin::warnings {

class ShutdownRecorder {
public:
    // Told the outcome of every record, on the worker thread.
    using OutcomeHandler = std::function<void(const StoreResult&)>;
    // Told of every record once the store has it, with its record number, on
    // the worker thread; it must only hand the record over.
    using RecordedHandler = std::function<void(const HistoryRecord&)>;

    explicit ShutdownRecorder(ShutdownHistory history, OutcomeHandler onOutcome = {});
    // Runs what is still queued, then ends the worker.
    ~ShutdownRecorder();
    ShutdownRecorder(const ShutdownRecorder&) = delete;
    ShutdownRecorder& operator=(const ShutdownRecorder&) = delete;

    const ShutdownHistory& history() const { return history_; }

    // Safe from any thread; takes the time from the history's clock now and
    // never waits for the store.
    void recordShutdown(std::uint8_t nodeId, std::uint8_t warningId);

    void setRecordedHandler(RecordedHandler handler);

    // Runs `job` on the worker after everything queued before it, and waits
    // for its answer. Never from the worker itself (an outcome handler).
    template <typename Job>
    std::invoke_result_t<Job&, const ShutdownHistory&> call(Job job)
    {
        using Result = std::invoke_result_t<Job&, const ShutdownHistory&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(
            [this, job = std::move(job)]() mutable { return job(history_); });
        std::future<Result> answer = task->get_future();
        enqueue([task] { (*task)(); });
        return answer.get();
    }

    StoreResult ensureHistoryDatabase();
    RecordList readRecords(SortOrder order);
    RecordCount recordCount();
    RecordList readRecordsAfter(std::int64_t seq, std::size_t limit);
    SequenceNumber lastSequence();
    StoreResult clearHistory();
    StoreResult exportToUsb();

    // Waits until everything queued before the call has run.
    void flush();

private:
    void enqueue(std::function<void()> job);
    void run();

    ShutdownHistory history_;
    OutcomeHandler onOutcome_;
    RecordedHandler onRecorded_;  // under mutex_
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace pelarin::warnings
