#pragma once
// What the temperature selection screen shows for the dryer's configuration:
// which setpoint buttons, which values where, and which field each grain
// button edits.

#include "link/field_table.h"
#include "setup/logic/setting_limits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::setup {

struct TemperatureInputs {
    std::uint8_t dryingMode = 0;
    std::uint8_t dryingCriteriaFlags = 0;
    std::uint8_t numFanHeaters = 0;  // 0 to 4 for one, two, three, four and six fan/heaters
    std::uint8_t dryerTypeFlags = 0;

    static TemperatureInputs from(const link::ByteTable& shadow);
    // Batch drying at two temperatures: DryingMode 1 with DryingCriteriaFlags bit 1.
    bool dualTemperature() const { return dryingMode == 1 && (dryingCriteriaFlags & 0x02); }
};

// The plenum panel's buttons, in this order.
enum class PlenumButton : std::uint8_t { Plenum1, Plenum2, Plenum3, Plenum4, Plenum5, Plenum6, Plenum1Lo, Plenum1Hi, Plenum2Lo, Plenum2Hi, Count };
inline constexpr std::size_t kPlenumButtonCount = static_cast<std::size_t>(PlenumButton::Count);

// The setting a plenum button edits, and the plenum it belongs to.
Setting plenumButtonSetting(PlenumButton button);
int plenumOfButton(PlenumButton button);
// A plenum exists for the fan/heater count: 2 needs code 1, 3 code 2, 4 code 3, 5 and 6 code 4.
bool plenumExists(int plenum, std::uint8_t numFanHeaters);

struct ShownSetpoint {
    link::FieldId field;
    int x = 0;
    int y = 0;
};

struct PlenumPanelLayout {
    // Shown buttons; none when the drying mode leaves them as they were.
    std::optional<std::array<bool, kPlenumButtonCount>> buttons;
    std::vector<ShownSetpoint> values;
};
PlenumPanelLayout plenumPanelLayout(const TemperatureInputs& in);

struct GrainPanelLayout {
    bool dual = false;          // HI-TEMP and LO-TEMP shown instead of Grain Temp
    Setting grainButton;        // what Grain Temp edits
    std::vector<ShownSetpoint> values;
};
// The value drawn beside Grain Temp is the field the button edits.
GrainPanelLayout grainPanelLayout(const TemperatureInputs& in);

// " %3d °F " or, in metric units, " %3d °C " of a value stored in degrees F (UTF-8).
std::string setpointText(int fahrenheit, bool metric);

}  // namespace pelarin::setup
