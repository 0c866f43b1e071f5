/*
 * Turns the panel's local time into values the operator steps one at a time, and back into a time
 * that can be set. Opening stores the same snapshot twice, one to edit and one to compare with, so
 * a press that ends where it began counts as no change. Each step goes through the value's stepper
 * and then brings the weekday into line with the date. Impossible dates can exist while stepping,
 * so the refusal must come back empty before the local time is used to set the clock. The report
 * then words the outcome for the operator.
 */
#include "setup/logic/clock_rules.h"

#include <array>
#include <cstring>

namespace pelarin::setup {

namespace {

// bare() skips exactly one character, so an entry without its leading blank would lose its first
// letter in the refusal sentences.
constexpr std::array<const char*, 12> kMonths {" JANUARY", " FEBRUARY", " MARCH",     " APRIL",   " MAY",      " JUNE",
                                               " JULY",    " AUGUST",   " SEPTEMBER", " OCTOBER", " NOVEMBER", " DECEMBER"};
constexpr std::array<const char*, 7> kWeekdays {" SUNDAY",   " MONDAY", " TUESDAY", " WEDNESDAY",
                                                " THURSDAY", " FRIDAY", " SATURDAY"};

// The text without its leading blank, for sentences.
std::string bare(const char* text) { return text + 1; }

}  // namespace

ClockValues clockValues(const platform::LocalTime& t)
{
    ClockValues v;
    v.year = t.year;
    v.month = t.month;
    v.day = t.day;
    v.dayOfWeek = t.dayOfWeek;
    v.am = t.hour < 12;
    // Midnight and noon both leave remainder 0 and show as 12: hour 0 becomes 12 AM, hour 12
    // becomes 12 PM and hour 13 becomes 1 PM.
    v.hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    v.minute = t.minute;
    v.second = t.second;
    return v;
}

int hour24(int hour12, bool am)
{
    if (am) return hour12 == 12 ? 0 : hour12;
    return hour12 == 12 ? 12 : hour12 + 12;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An unknown month has 0 days, which makes dateExists() false for every day and keeps the
    // table index below in range.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

bool dateExists(int year, int month, int day) { return day >= 1 && day <= daysInMonth(year, month); }

int dayOfWeek(int year, int month, int day)
{
    // Sakamoto's method.
    static constexpr std::array<int, 12> kOffsets {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day only shifts the dates
    // after it. For 29 February 2024: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, remainder 4, a
    // Thursday. The month must be 1 to 12, as it indexes the table unchecked.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[static_cast<std::size_t>(month - 1)] + day) % 7;
}

std::string monthText(int month) { return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : ""; }
std::string weekdayText(int day) { return day >= 0 && day <= 6 ? kWeekdays[static_cast<std::size_t>(day)] : ""; }
std::string spacedNumber(int v) { return " " + std::to_string(v); }

void ClockRules::open(const platform::LocalTime& now)
{
    values_ = clockValues(now);
    opened_ = values_;
}

namespace {

// A template, so that value() reads through a const reference and field() gets a writable one from
// the same switch. Minute is served by the default.
template <typename Values>
auto& valueOf(Values& values, ClockRules::Value v)
{
    switch (v) {
    case ClockRules::Month: return values.month;
    case ClockRules::Day: return values.day;
    case ClockRules::Year: return values.year;
    case ClockRules::Weekday: return values.dayOfWeek;
    case ClockRules::Hour: return values.hour;
    default: return values.minute;
    }
}

}  // namespace

int ClockRules::value(Value v) const { return valueOf(values_, v); }
int& ClockRules::field(Value v) { return valueOf(values_, v); }

const Stepper& ClockRules::stepper(Value v)
{
    // Indexed by Value, so the order here must stay that of the enum.
    static constexpr std::array<const Stepper*, kValues> kSteppers {&kMonthStepper,   &kDayStepper,  &kYearStepper,
                                                                    &kWeekdayStepper, &kHourStepper, &kMinuteStepper};
    return *kSteppers[static_cast<std::size_t>(v)];
}

void ClockRules::up(Value v) { step(v, stepper(v).up(value(v))); }
void ClockRules::down(Value v) { step(v, stepper(v).down(value(v))); }

void ClockRules::step(Value v, int to)
{
    // Stored even if the date becomes impossible: stepping the month from 31 January gives 31
    // February, which keeps the old weekday until a later step makes a real date.
    field(v) = to;
    // The day of the week follows the date while the date is one.
    if ((v == Month || v == Day || v == Year) && dateExists(values_.year, values_.month, values_.day))
        values_.dayOfWeek = dayOfWeek(values_.year, values_.month, values_.day);
}

std::string ClockRules::text(Value v) const
{
    return stepper(v).text(value(v));
}

std::optional<std::string> ClockRules::refusal() const
{
    const ClockValues& v = values_;
    // Checked before the weekday, which means nothing for a date that does not exist. 30 February
    // 2023 is answered with "FEBRUARY 2023 has 28 days".
    if (!dateExists(v.year, v.month, v.day)) {
        return bare(kMonths[static_cast<std::size_t>(v.month - 1)]) + " " + std::to_string(v.year) + " has " +
               std::to_string(daysInMonth(v.year, v.month)) + " days: there is no " +
               bare(kMonths[static_cast<std::size_t>(v.month - 1)]) + " " + std::to_string(v.day) +
               ".  Please correct the DATE.";
    }
    const int actual = dayOfWeek(v.year, v.month, v.day);
    // The two can differ after DAY was stepped on its own; a later step to an existing date
    // overwrites that choice.
    if (actual != v.dayOfWeek) {
        return bare(kMonths[static_cast<std::size_t>(v.month - 1)]) + " " + std::to_string(v.day) + ", " +
               std::to_string(v.year) + " is a " + bare(kWeekdays[static_cast<std::size_t>(actual)]) +
               ".  Please set the DAY to " + bare(kWeekdays[static_cast<std::size_t>(actual)]) + ".";
    }
    return std::nullopt;
}

platform::LocalTime ClockRules::localTime() const
{
    const ClockValues& v = values_;
    return {v.year, v.month, v.day, v.dayOfWeek, hour24(v.hour, v.am), v.minute, v.second};
}

ClockReport clockReport(const platform::SetClockOutcome& outcome)
{
    using platform::ClockStatus;
    using platform::HardwareClockStatus;
    // The system clock decides whether the dialog closes: its failures return here with
    // closeDialog false, so the operator can try again.
    switch (outcome.system) {
    case ClockStatus::NotPermitted:
        return {"The clock was NOT set: this program is not permitted to set the system clock.", false};
    case ClockStatus::NoSuchTime:
        return {"The clock was NOT set: this time does not exist here (the clocks are put forward over it).  Please "
                "choose another time.",
                false};
    case ClockStatus::Failed:
        return {std::string("The clock was NOT set: ") + std::strerror(outcome.error) + ".", false};
    case ClockStatus::Set: break;
    }
    // Reached only once the system clock is set, so a hardware clock failure is reported but still
    // closes the dialog.
    switch (outcome.hardware) {
    case HardwareClockStatus::NotPermitted:
        return {"The clock is set, but this program is not permitted to set the hardware clock: the time will be "
                "wrong after the panel is switched off.",
                true};
    case HardwareClockStatus::Failed:
        return {std::string("The clock is set, but the hardware clock could not be set (") +
                    std::strerror(outcome.hardwareError) + "): the time will be wrong after the panel is switched off.",
                true};
    default: return {{}, true};
    }
}

}  // namespace pelarin::setup
