/*
 * Store work moves from the calling threads through queue_, guarded by mutex_, to one worker that
 * pops jobs in order and runs each with the mutex released. The read, export and clear methods
 * wrap a store operation in call() and block on its future, while recordShutdown only queues. Both
 * handlers run inside a job on the worker, so a handler that used call() would wait for itself.
 */
#include "warnings/shutdown_recorder.h"

#include <utility>

namespace pelarin::warnings {

// worker_ is the last member declared, so run() starts only once the mutex, queue and flag it uses
// exist.
ShutdownRecorder::ShutdownRecorder(ShutdownHistory history, OutcomeHandler onOutcome)
    : history_(std::move(history)), onOutcome_(std::move(onOutcome)), worker_([this] { run(); })
{
}

ShutdownRecorder::~ShutdownRecorder()
{
    {
        // Set under the mutex so the change cannot fall between the worker's test and its sleep,
        // which would lose the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ShutdownRecorder::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ShutdownRecorder::recordShutdown(std::uint8_t nodeId, std::uint8_t warningId)
{
    const platform::LocalTime at = history_.clock()();
    enqueue([this, nodeId, warningId, at] {
        HistoryRecord stored;
        const StoreResult result = history_.recordShutdown(nodeId, warningId, at, &stored);
        if (onOutcome_) onOutcome_(result);
        if (!result.ok()) return;
        RecordedHandler recorded;
        {
            // Copied under the lock but called without it, so a handler may itself call
            // setRecordedHandler without a deadlock.
            std::lock_guard lock(mutex_);
            recorded = onRecorded_;
        }
        if (recorded) recorded(stored);
    });
}

void ShutdownRecorder::setRecordedHandler(RecordedHandler handler)
{
    std::lock_guard lock(mutex_);
    onRecorded_ = std::move(handler);
}

StoreResult ShutdownRecorder::ensureHistoryDatabase()
{
    return call([](const ShutdownHistory& h) { return h.ensureHistoryDatabase(); });
}

RecordList ShutdownRecorder::readRecords(SortOrder order)
{
    return call([order](const ShutdownHistory& h) { return h.readRecords(order); });
}

RecordCount ShutdownRecorder::recordCount()
{
    return call([](const ShutdownHistory& h) { return h.recordCount(); });
}

RecordList ShutdownRecorder::readRecordsAfter(std::int64_t seq, std::size_t limit)
{
    return call([seq, limit](const ShutdownHistory& h) { return h.readRecordsAfter(seq, limit); });
}

SequenceNumber ShutdownRecorder::lastSequence()
{
    return call([](const ShutdownHistory& h) { return h.lastSequence(); });
}

StoreResult ShutdownRecorder::clearHistory()
{
    return call([](const ShutdownHistory& h) { return h.clearHistory(); });
}

StoreResult ShutdownRecorder::exportToUsb()
{
    return call([](const ShutdownHistory& h) { return h.exportToUsb(); });
}

void ShutdownRecorder::flush()
{
    // The job does nothing; since the queue is first in, first out, its answer means the earlier
    // jobs are done.
    call([](const ShutdownHistory&) { return 0; });
}

void ShutdownRecorder::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // An empty queue here means stopping_ is set; while jobs remain, they are still run.
        if (queue_.empty()) return;
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace pelarin::warnings
