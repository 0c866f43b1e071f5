/*
 * Converts a time point to local calendar fields and renders them through a picture string.
 * formatPicture walks the picture once and splits it into quoted text, runs of one token letter,
 * and other characters. Each run goes to token() with its length, which picks the form. For 5
 * March 2024, "MMM dd',' yyy" gives "Mar 05, 2024".
 */
#include "platform/local_time.h"

#include <array>
#include <ctime>

namespace pelarin::platform {

LocalTime toLocalTime(std::chrono::system_clock::time_point tp)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm {};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, while LocalTime holds the full year
    // and months from 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime localNow() { return toLocalTime(std::chrono::system_clock::now()); }

namespace {

constexpr std::array<const char*, 12> kMonths {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDays {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Pads with zeros but never cuts: 7 at width 2 gives "07", and 12 at width 1 stays "12".
std::string number(int value, int width)
{
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

std::string token(const LocalTime& t, char c, std::size_t n)
{
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    switch (c) {
    case 'y':
        // The year 2005 gives "5" for y and "05" for yy.
        if (n <= 2) return number(t.year % 100, n == 1 ? 1 : 2);
        return number(t.year, 4);
    case 'M':
        if (n <= 2) return number(t.month, static_cast<int>(n));
        // The month indexes the name table, so a value out of range gives no text rather than a
        // read outside the array.
        if (t.month < 1 || t.month > 12) return {};
        return n == 3 ? std::string(kMonths[t.month - 1]).substr(0, 3) : kMonths[t.month - 1];
    case 'd':
        if (n <= 2) return number(t.day, static_cast<int>(n));
        if (t.dayOfWeek < 0 || t.dayOfWeek > 6) return {};
        return n == 3 ? std::string(kDays[t.dayOfWeek]).substr(0, 3) : kDays[t.dayOfWeek];
    case 'h': return number(hour12, n >= 2 ? 2 : 1);
    case 'H': return number(t.hour, n >= 2 ? 2 : 1);
    case 'm': return number(t.minute, n >= 2 ? 2 : 1);
    case 's': return number(t.second, n >= 2 ? 2 : 1);
    case 't': return n == 1 ? std::string(t.hour < 12 ? "A" : "P") : std::string(t.hour < 12 ? "AM" : "PM");
    default: return std::string(n, c);
    }
}

}  // namespace

std::string formatPicture(const LocalTime& t, std::string_view picture)
{
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                // Inside quoted text a doubled quote stands for one quote and does not end it:
                // 'o''clock' gives o'clock. Without a closing quote, the text runs to the end of
                // the picture.
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        if (c == 'y' || c == 'M' || c == 'd' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't') {
            // The whole run is counted first, because MMM is one token and not three.
            std::size_t n = 1;
            while (i + n < picture.size() && picture[i + n] == c) ++n;
            out += token(t, c, n);
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace pelarin::platform
