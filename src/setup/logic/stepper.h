#pragma once
// A value that UP and DOWN buttons step by one between two limits: it stops
// at them, or wraps round to the other. A value from the dryer outside the
// limits (0xFF from a board that was never set up) is brought inside by the
// first step, never stepped further out and sent back.

#include <string>

namespace pelarin::setup {

enum class StepEnds { Stop, Wrap };

struct Stepper {
    int min = 0;
    int max = 0;
    StepEnds ends = StepEnds::Stop;
    // The text of a value (a box's contents).
    std::string (*format)(int value) = nullptr;

    bool contains(int v) const { return v >= min && v <= max; }
    // One step up or down. From outside the limits: to the nearer limit
    // when stopping; when wrapping, up starts at the bottom and down at the top.
    int up(int v) const;
    int down(int v) const;
    // The limit nearest to `v` (v itself when inside).
    int clamp(int v) const { return v < min ? min : v > max ? max : v; }
    std::string text(int v) const;
};

// Common formats.
std::string formatDecimal(int v);  // "%d"

}  // namespace pelarin::setup
