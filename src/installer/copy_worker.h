#pragma once
// The copy worker: one thread, made at start-up, that waits for a job and runs
// one complete copy per job. It never touches the screens: what it has to say
// goes into a queue that the screens empty.

#include "installer/set_copier.h"
#include "platform/auto_reset_event.h"

#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pelarin::installer {

struct CopyEvent {
    enum class Kind { Line, Stage, Finished };
    Kind kind = Kind::Line;
    std::string line;
    CopyStage stage = CopyStage::Checking;
    CopyReport report;
};

class CopyWorker {
public:
    explicit CopyWorker(FileAccess& access = realFileAccess());
    // Stops a copy whose set is not in place yet, and waits for it.
    ~CopyWorker();
    CopyWorker(const CopyWorker&) = delete;
    CopyWorker& operator=(const CopyWorker&) = delete;

    // False while a copy runs: one job at a time.
    bool start(CopyJob job);
    // Asks the running copy to stop; honoured until its set is in place.
    void cancel();
    bool busy() const;
    // Waits until no copy runs.
    void waitIdle();
    // The events since the last call, oldest first.
    std::vector<CopyEvent> takeEvents();

private:
    class QueueSink;
    void loop();
    void push(CopyEvent event);

    FileAccess& access_;
    StopSignal stop_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::optional<CopyJob> job_;
    bool busy_ = false;
    bool quit_ = false;
    std::deque<CopyEvent> events_;
    // Made before the thread, which waits on it from its first moment.
    platform::AutoResetEvent wake_;
    std::thread thread_;
};

}  // namespace pelarin::installer
