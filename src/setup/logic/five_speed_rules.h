#pragma once
// The bracketed five-speed setup: the four bracket bytes (outer and inner
// limit around the setpoint, outer and inner speed offset around the middle
// speed), the limits the INC and DEC buttons keep, and the texts of the
// dialog's boxes.

#include "setup/logic/working_copy.h"

#include <array>
#include <string>

namespace pelarin::setup {

class FiveSpeedRules {
public:
    enum class Pair { Outer, Inner };

    // Rows of the dialog, top to bottom.
    enum Row : int { kPositiveOuter, kPositiveInner, kSetpoint, kNegativeInner, kNegativeOuter, kRows };

    struct View {
        bool moisture = true;  // the moisture scheme (4); else temperature
        Pair selected = Pair::Outer;
        std::array<std::string, kRows> limit;   // left column
        std::array<std::string, kRows> offset;  // "Offset" column
        std::array<std::string, kRows> actual;  // "Actual" column; empty for the setpoint row
    };

    explicit FiveSpeedRules(link::DryerState& state) : copy_(state) {}

    // `scheme` is the scheme chosen in the dialog that opens this one
    // (UnloadMode bits 0 to 2): 4 the moisture scheme, any other temperature.
    void open(int scheme);
    View view() const;

    // The pair selection lives for the whole run: opening does not reset it.
    void select() { pair_ = pair_ == Pair::Outer ? Pair::Inner : Pair::Outer; }
    void leftInc();
    void leftDec();
    void rightInc();
    void rightDec();
    void loadDefaults();
    // ACCEPT / EXIT: the bytes that changed.
    void accept();

    int bracket(int index) const;
    Pair pair() const { return pair_; }
    bool moisture() const { return moisture_; }

private:
    void setBracket(int index, int value);

    WorkingCopy copy_;
    Pair pair_ = Pair::Outer;
    bool moisture_ = true;
};

}  // namespace pelarin::setup
