/*
 * Turns a local date and time into an instant, sets the system clock to it and then copies the
 * same instant to the RTC device. The steps run in that order and stop at the first failure, so
 * the hardware clock is touched only after the system clock has been set. A hardware failure is
 * reported separately and does not undo the system clock.
 */
#include "platform/system_clock.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pelarin::platform {

namespace {

bool permissionError(int e) { return e == EPERM || e == EACCES; }

// The third line of the adjtime file reads LOCAL when the hardware clock keeps local time.
bool hardwareClockKeepsLocalTime(const std::string& adjtimeFile)
{
    // A missing, unreadable or shorter file gives false, which means the hardware clock is written
    // in UTC.
    std::ifstream in(adjtimeFile);
    std::string line;
    for (int i = 0; i < 3 && std::getline(in, line); ++i) {
        if (i == 2) return line == "LOCAL";
    }
    return false;
}

}  // namespace

std::optional<std::time_t> fromLocalTime(const LocalTime& t)
{
    std::tm tm {};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value makes mktime work out from the zone's rules whether daylight saving
    // applies.
    tm.tm_isdst = -1;
    // mktime also normalises tm in place, which the comparison below relies on: 31 February 2023
    // comes back as 3 March, so tm_mon is 2 where 1 was put in.
    const std::time_t when = std::mktime(&tm);
    if (when == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime moves a time that does not exist (31 February, 02:30 on the
    // night the clocks go forward) to one that does: refuse it instead.
    if (tm.tm_year != t.year - 1900 || tm.tm_mon != t.month - 1 || tm.tm_mday != t.day || tm.tm_hour != t.hour ||
        tm.tm_min != t.minute || tm.tm_sec != t.second)
        return std::nullopt;
    return when;
}

SystemClockSetter::SystemClockSetter(std::string rtcDevice, std::string adjtimeFile)
    : rtcDevice_(std::move(rtcDevice)), adjtimeFile_(std::move(adjtimeFile))
{
}

SetClockOutcome SystemClockSetter::set(const LocalTime& local)
{
    SetClockOutcome out;
    const std::optional<std::time_t> when = fromLocalTime(local);
    if (!when) {
        out.system = ClockStatus::NoSuchTime;
        return out;
    }
    const timespec ts {*when, 0};
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        // Saved at once, since later calls may overwrite errno.
        out.error = errno;
        out.system = permissionError(out.error) ? ClockStatus::NotPermitted : ClockStatus::Failed;
        return out;
    }
    out.system = ClockStatus::Set;
    out.hardware = setHardwareClock(*when, out.hardwareError);
    return out;
}

HardwareClockStatus SystemClockSetter::setHardwareClock(std::time_t when, int& error) const
{
    const int fd = ::open(rtcDevice_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        // These errors mean there is no such device, which is kept apart from a clock that exists
        // but refuses to be opened.
        if (error == ENOENT || error == ENODEV || error == ENXIO) return HardwareClockStatus::Absent;
        return permissionError(error) ? HardwareClockStatus::NotPermitted : HardwareClockStatus::Failed;
    }
    std::tm tm {};
    // Both branches describe the same instant; only the zone in which the fields are written
    // differs.
    if (hardwareClockKeepsLocalTime(adjtimeFile_)) localtime_r(&when, &tm);
    else gmtime_r(&when, &tm);
    rtc_time rtc {};
    rtc.tm_sec = tm.tm_sec;
    rtc.tm_min = tm.tm_min;
    rtc.tm_hour = tm.tm_hour;
    rtc.tm_mday = tm.tm_mday;
    rtc.tm_mon = tm.tm_mon;
    rtc.tm_year = tm.tm_year;
    rtc.tm_wday = tm.tm_wday;
    rtc.tm_yday = tm.tm_yday;
    rtc.tm_isdst = 0;
    HardwareClockStatus status = HardwareClockStatus::Set;
    if (::ioctl(fd, RTC_SET_TIME, &rtc) != 0) {
        error = errno;
        status = permissionError(error) ? HardwareClockStatus::NotPermitted : HardwareClockStatus::Failed;
    }
    ::close(fd);
    return status;
}

}  // namespace pelarin::platform
