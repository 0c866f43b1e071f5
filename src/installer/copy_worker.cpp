/*
 * Runs copies on a thread of its own and reports through a queue. start() leaves a job and wakes
 * loop(), which copies it and queues a Finished event. mutex_ guards the job, both flags and the
 * events, and is not held during the copy, so the screens can poll meanwhile.
 */
#include "installer/copy_worker.h"

namespace pelarin::installer {

class CopyWorker::QueueSink : public CopySink {
public:
    explicit QueueSink(CopyWorker& worker) : worker_(worker) {}
    void line(const std::string& text) override { worker_.push({CopyEvent::Kind::Line, text, {}, {}}); }
    void stage(CopyStage stage) override { worker_.push({CopyEvent::Kind::Stage, {}, stage, {}}); }

private:
    CopyWorker& worker_;
};

CopyWorker::CopyWorker(FileAccess& access) : access_(access), thread_([this] { loop(); }) {}

CopyWorker::~CopyWorker()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    stop_.request();
    wake_.set();
    thread_.join();
}

bool CopyWorker::start(CopyJob job)
{
    {
        std::lock_guard lock(mutex_);
        if (busy_ || quit_) return false;
        busy_ = true;
        job_ = std::move(job);
        // Done before the job can be taken, so a cancel meant for an earlier copy does not stop
        // this one.
        stop_.reset();
    }
    wake_.set();
    return true;
}

void CopyWorker::cancel() { stop_.request(); }

bool CopyWorker::busy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

void CopyWorker::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
}

std::vector<CopyEvent> CopyWorker::takeEvents()
{
    std::lock_guard lock(mutex_);
    std::vector<CopyEvent> taken(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

void CopyWorker::push(CopyEvent event)
{
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void CopyWorker::loop()
{
    QueueSink sink(*this);
    for (;;) {
        wake_.wait();
        std::optional<CopyJob> job;
        {
            std::lock_guard lock(mutex_);
            // A job accepted before quit_ was set is still taken, so that it ends with its report.
            if (quit_ && !busy_) return;
            job = std::move(job_);
            // A moved-from optional still holds a value; without the reset a later wake would run
            // an emptied job.
            job_.reset();
        }
        if (!job) continue;
        const CopyReport report = runCopy(*job, sink, stop_, access_);
        {
            std::lock_guard lock(mutex_);
            // Queued under the same lock that clears busy_, so whoever sees the worker idle also
            // finds the Finished event.
            events_.push_back({CopyEvent::Kind::Finished, {}, CopyStage::Finished, report});
            busy_ = false;
        }
        idle_.notify_all();
        std::lock_guard lock(mutex_);
        if (quit_) return;
    }
}

}  // namespace pelarin::installer
