/*
 * Steps a value by one between two limits and turns it into text.
 */
#include "setup/logic/stepper.h"

namespace pelarin::setup {

int Stepper::up(int v) const
{
    if (ends == StepEnds::Stop) return v < max ? clamp(v + 1) : max;
    // With limits 0 to 99, both 99 and 255 step up to 0.
    return contains(v) && v < max ? v + 1 : min;
}

int Stepper::down(int v) const
{
    if (ends == StepEnds::Stop) return v > min ? clamp(v - 1) : min;
    return contains(v) && v > min ? v - 1 : max;
}

std::string Stepper::text(int v) const { return format ? format(v) : formatDecimal(v); }

std::string formatDecimal(int v) { return std::to_string(v); }

}  // namespace pelarin::setup
