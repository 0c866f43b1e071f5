/*
 * Passes a signal between threads through a flag under a mutex, which the released waiter clears
 * before returning.
 */
#include "platform/auto_reset_event.h"

namespace pelarin::platform {

void AutoResetEvent::set()
{
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    cv_.notify_one();
}

void AutoResetEvent::wait()
{
    std::unique_lock lock(mutex_);
    // The flag is tested before sleeping, so an earlier set() still counts.
    cv_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return signalled_; })) return false;
    signalled_ = false;
    return true;
}

}  // namespace pelarin::platform
