#pragma once
// An auto-reset event: one signal releases one wait; signals do not pile up.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pelarin::platform {

class AutoResetEvent {
public:
    void set();
    void wait();
    // False on time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

}  // namespace pelarin::platform
