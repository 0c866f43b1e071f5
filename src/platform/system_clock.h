#pragma once
// Setting the panel's clock: the system clock, and the hardware clock that
// keeps the time over a power cut where the platform has one. Behind a small
// interface so that tests never touch the clock of the machine they run on.

#include "platform/local_time.h"

#include <ctime>
#include <optional>
#include <string>

namespace pelarin::platform {

enum class ClockStatus {
    Set,
    NotPermitted,  // the process may not set it
    NoSuchTime,    // the local time does not exist (skipped by a daylight saving change)
    Failed,
};

enum class HardwareClockStatus {
    Set,
    NotPermitted,
    Absent,   // the platform has none
    Failed,
    NotTried, // the system clock was not set
};

struct SetClockOutcome {
    ClockStatus system = ClockStatus::Failed;
    HardwareClockStatus hardware = HardwareClockStatus::NotTried;
    int error = 0;          // errno of the system clock's failure
    int hardwareError = 0;  // errno of the hardware clock's failure
};

class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // Sets both clocks to `local`, a time in the panel's time zone (its
    // day of the week is not looked at: the date decides it).
    virtual SetClockOutcome set(const LocalTime& local) = 0;
};

// clock_settime on CLOCK_REALTIME, then the RTC device (UTC, or local time
// where /etc/adjtime says the hardware clock keeps local time).
class SystemClockSetter : public ClockSetter {
public:
    explicit SystemClockSetter(std::string rtcDevice = "/dev/rtc0", std::string adjtimeFile = "/etc/adjtime");
    SetClockOutcome set(const LocalTime& local) override;

private:
    HardwareClockStatus setHardwareClock(std::time_t when, int& error) const;
    std::string rtcDevice_;
    std::string adjtimeFile_;
};

// The instant of a local time in the panel's time zone; none when the zone
// skips that time (or the fields are not a date and time at all).
std::optional<std::time_t> fromLocalTime(const LocalTime& t);

}  // namespace pelarin::platform
