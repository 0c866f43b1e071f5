#pragma once
// The search for the USB drive, driven by the one-second timer: a flag and a
// count of ticks, at most 90.

namespace pelarin::installer {

class UsbSearch {
public:
    static constexpr int kMaxTicks = 90;

    enum class Tick {
        Idle,      // not searching
        Counting,  // one more second, no drive yet
        Found,     // the drive is there; the search has stopped
        TimedOut,  // 90 seconds without a drive; the search has stopped
    };

    // Starts (or restarts) the count at 0.
    void start();
    void stop() { searching_ = false; }
    bool searching() const { return searching_; }
    int ticks() const { return ticks_; }

    // One tick of the timer; `drivePresent` is asked only while counting.
    template <typename Probe>
    Tick tick(Probe drivePresent)
    {
        if (!searching_) return Tick::Idle;
        if (ticks_ >= kMaxTicks) {
            searching_ = false;
            return Tick::TimedOut;
        }
        ++ticks_;
        if (!drivePresent()) return Tick::Counting;
        searching_ = false;
        return Tick::Found;
    }

private:
    bool searching_ = false;
    int ticks_ = 0;
};

inline void UsbSearch::start()
{
    searching_ = true;
    ticks_ = 0;
}

}  // namespace pelarin::installer
