#pragma once
// "Set Time / Date - 18": the panel's clock as seven values stepped on the
// screen, and what ACCEPT / EXIT does with them. A date that does not exist
// is refused; the clock is left alone when nothing was changed.

#include "platform/local_time.h"
#include "platform/system_clock.h"
#include "setup/logic/stepper.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelarin::setup {

struct ClockValues {
    int year = 2000;
    int month = 1;
    int day = 1;
    int dayOfWeek = 0;  // 0 Sunday
    int hour = 12;      // 1 to 12
    bool am = true;
    int minute = 0;
    int second = 0;     // kept from the opening
    friend bool operator==(const ClockValues&, const ClockValues&) = default;
};

// 0 to 23 into 12 AM, 1 AM ... 12 PM ... 11 PM, and back.
ClockValues clockValues(const platform::LocalTime& t);
int hour24(int hour12, bool am);

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool dateExists(int year, int month, int day);
// 0 Sunday to 6 Saturday (for any date in the Gregorian calendar).
int dayOfWeek(int year, int month, int day);

std::string monthText(int month);    // " JANUARY"
std::string weekdayText(int day);    // " SUNDAY"
std::string spacedNumber(int v);     // " %d"

inline constexpr Stepper kMonthStepper {1, 12, StepEnds::Wrap, monthText};
inline constexpr Stepper kDayStepper {1, 31, StepEnds::Wrap, spacedNumber};
inline constexpr Stepper kYearStepper {2000, 2050, StepEnds::Wrap, spacedNumber};
inline constexpr Stepper kWeekdayStepper {0, 6, StepEnds::Wrap, weekdayText};
inline constexpr Stepper kHourStepper {1, 12, StepEnds::Wrap, spacedNumber};
inline constexpr Stepper kMinuteStepper {0, 59, StepEnds::Wrap, spacedNumber};

class ClockRules {
public:
    enum Value : int { Month, Day, Year, Weekday, Hour, Minute, kValues };

    void open(const platform::LocalTime& now);
    const ClockValues& values() const { return values_; }
    int value(Value v) const;
    void up(Value v);
    void down(Value v);
    void setAm(bool am) { values_.am = am; }
    std::string text(Value v) const;
    std::string amPmText() const { return values_.am ? "AM" : "PM"; }

    bool changed() const { return values_ != opened_; }
    // A reason to refuse ACCEPT (the date does not exist, or DAY names
    // another day than the date falls on); none when it may be set.
    std::optional<std::string> refusal() const;
    platform::LocalTime localTime() const;

private:
    int& field(Value v);
    void step(Value v, int to);
    static const Stepper& stepper(Value v);

    ClockValues values_;
    ClockValues opened_;
};

// What the operator is told after ACCEPT / EXIT tried to set the clock; no
// text when both clocks were set (or the platform has no hardware clock).
struct ClockReport {
    std::string text;
    bool closeDialog = false;  // the system clock was set
};
ClockReport clockReport(const platform::SetClockOutcome& outcome);

inline constexpr std::string_view kClockCaption = " SET TIME / DATE";

}  // namespace pelarin::setup
