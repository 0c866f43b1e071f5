#pragma once
// The moving block of the lost-connection picture: 14 steps, back and forth,
// resting one extra tick at each end.

#include <cstdint>

namespace pelarin::shell {

struct LostConnectionAnimation {
    static constexpr std::uint32_t kLastStep = 13;
    std::uint32_t step = 0;
    bool movingRight = true;

    void advance()
    {
        if (movingRight) {
            if (step < kLastStep) ++step;
            else movingRight = false;
        } else {
            if (step > 0) --step;
            else movingRight = true;
        }
    }
};

}  // namespace pelarin::shell
