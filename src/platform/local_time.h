#pragma once
// Local time and the date and time pictures of the panel ("MMM dd',' yyy",
// "h':'mm tt", "yy'_'MM'_'dd'_'", ...), with English names.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace pelarin::platform {

struct LocalTime {
    int year = 2000;   // full year
    int month = 1;     // 1 to 12
    int day = 1;       // 1 to 31
    int dayOfWeek = 6; // 0 Sunday to 6 Saturday
    int hour = 0;      // 0 to 23
    int minute = 0;
    int second = 0;
};

LocalTime toLocalTime(std::chrono::system_clock::time_point tp);
LocalTime localNow();

// Where the panel reads the time from; tests replace it.
using Clock = std::function<LocalTime()>;

// Picture tokens: y/yy (two digits), yyy/yyyy (full year), M, MM, MMM, MMMM,
// d, dd, ddd, dddd, h, hh, H, HH, m, mm, s, ss, t, tt; text in single quotes
// is copied as it stands ('' is one quote); anything else is copied too.
std::string formatPicture(const LocalTime& t, std::string_view picture);

}  // namespace pelarin::platform
