#include "warnings/shutdown_recorder.h"

#include <utility>

namespace pelarin::warnings {

ShutdownRecorder::ShutdownRecorder(ShutdownHistory history, OutcomeHandler onOutcome)
    : history_(std::move(history)), onOutcome_(std::move(onOutcome)), worker_([this] { run(); })
{
}

ShutdownRecorder::~ShutdownRecorder()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ShutdownRecorder::recordShutdown(std::uint8_t nodeId, std::uint8_t warningId)
{
    const platform::LocalTime at = history_.clock()();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({nodeId, warningId, at});
        ++queuedCount_;
    }
    wake_.notify_one();
}

void ShutdownRecorder::flush()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedCount_;
    written_.wait(lock, [&] { return writtenCount_ >= target; });
}

void ShutdownRecorder::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        const Pending next = queue_.front();
        queue_.pop_front();
        lock.unlock();
        const StoreResult result = history_.recordShutdown(next.nodeId, next.warningId, next.at);
        if (onOutcome_) onOutcome_(result);
        lock.lock();
        ++writtenCount_;
        written_.notify_all();
    }
}

}  // namespace pelarin::warnings
