#pragma once
// "DRYER HARDWARE SETUP - 05": modules, fan/heaters, fuel, load system,
// length (or model), the cycled sampler. The number of fan/heaters that
// can be chosen depends on the number of modules; a fan-only dryer has its
// own shorter choice.

#include "setup/logic/stepper.h"
#include "setup/logic/working_copy.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pelarin::setup {

enum class HardwareLayout { Standard, FanOnly };
// DryerTypeFlags 0x20 to 0x2F is the fan-only model range.
HardwareLayout hardwareLayout(std::uint8_t dryerTypeFlags);

// NumFanHeaters codes and what they stand for.
inline constexpr std::array<int, 5> kFanHeaterCount {1, 2, 3, 4, 6};
// The fan/heater codes the modules allow, in SELECT's order (all five for an unknown module count).
std::span<const int> allowedFanHeaters(int modulesCode);

// The texts of the length group's fifteen indicators in each layout.
std::string_view lengthText(HardwareLayout layout, int code);
inline constexpr Stepper kDryerLengthStepper {0, 14, StepEnds::Wrap};

class HardwareRules {
public:
    explicit HardwareRules(link::DryerState& state) : copy_(state) {}

    // Takes the six settings and chooses the layout by the dryer's type switches.
    void open();
    HardwareLayout layout() const { return layout_; }

    void selectModules();
    void selectFanHeaters();
    void selectLoadSystem();
    void selectFuel();
    void selectLength();
    // The cycled sampler: Moisture Sampler SELECT clears it at once and sets it after its question.
    bool samplerFitted() const;
    void setSamplerFitted(bool fitted);

    // ACCEPT/EXIT: more than one fan/heater ends dual-plenum batch; every
    // setting that differs from the dryer's is queued.
    void accept();

    struct View {
        int modules = 0, fanHeaters = 0, fuel = 0, loadSystem = 0, length = 0;
        bool sampler = false;
        bool fourInchRolls = false;
        std::array<bool, 5> fanHeaterAllowed {};
    };
    View view() const;

private:
    int code(link::FieldId field) const { return static_cast<int>(copy_.read(field)); }
    void set(link::FieldId field, int value) { copy_.write(field, value); }

    WorkingCopy copy_;
    HardwareLayout layout_ = HardwareLayout::Standard;
};

inline constexpr std::string_view kSamplerQuestion = "Selecting YES requires cycled sampler to be installed!!!";
inline constexpr std::string_view kSamplerCaption = " ENABLE CYCLED MOISTURE SAMPLER?";

}  // namespace pelarin::setup
