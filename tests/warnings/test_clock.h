#pragma once
// A clock the test sets; safe to read from the recorder's threads.

#include "platform/local_time.h"

#include <memory>
#include <mutex>

namespace pelarin::test {

class TestClock {
public:
    explicit TestClock(platform::LocalTime start) : state_(std::make_shared<State>(start)) {}

    void set(const platform::LocalTime& t)
    {
        std::lock_guard lock(state_->mutex);
        state_->now = t;
    }

    platform::Clock clock() const
    {
        return [state = state_] {
            std::lock_guard lock(state->mutex);
            return state->now;
        };
    }

private:
    struct State {
        explicit State(platform::LocalTime t) : now(t) {}
        std::mutex mutex;
        platform::LocalTime now;
    };
    std::shared_ptr<State> state_;
};

// Year, month, day, hour, minute, second; the day of the week is not used.
inline platform::LocalTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return {year, month, day, 0, hour, minute, second};
}

}  // namespace pelarin::test
