/*
 * Works out the plenum and grain panels of the temperature screen from four configuration bytes.
 * TemperatureInputs::from reads them out of the shadow, and both layout functions then depend on
 * that copy alone. The drying mode and dualTemperature() choose between single setpoints and
 * low/high pairs for plenums 1 and 2, while the fan/heater code decides how many plenums appear.
 * The results are plain flags, fields and coordinates for a caller to draw.
 */
#include "setup/logic/temperature_screen_rules.h"

#include "status/logic/temperature.h"

#include <cstdio>

namespace pelarin::setup {

using link::FieldId;

namespace {
constexpr std::uint8_t kSinglePlenumPanel = 0x20;
}

TemperatureInputs TemperatureInputs::from(const link::ByteTable& shadow)
{
    auto byte = [&](FieldId f) { return static_cast<std::uint8_t>(link::readField(shadow, f)); };
    return {byte(FieldId::DryingMode), byte(FieldId::DryingCriteriaFlags), byte(FieldId::NumFanHeaters),
            byte(FieldId::DryerTypeFlags)};
}

Setting plenumButtonSetting(PlenumButton button)
{
    switch (button) {
    case PlenumButton::Plenum1Lo: return Setting::PlenumSetpointC;
    case PlenumButton::Plenum1Hi: return Setting::PlenumSetpoint1;
    case PlenumButton::Plenum2Lo: return Setting::PlenumSetpointB;
    case PlenumButton::Plenum2Hi: return Setting::PlenumSetpoint2;
    default: return plenumSetting(plenumOfButton(button));
    }
}

int plenumOfButton(PlenumButton button)
{
    switch (button) {
    case PlenumButton::Plenum1Lo:
    case PlenumButton::Plenum1Hi: return 1;
    case PlenumButton::Plenum2Lo:
    case PlenumButton::Plenum2Hi: return 2;
    // Relies on Plenum1 to Plenum6 being the first enumerators, counted from 0: Plenum4 has the
    // value 3 and gives 4. A button inserted before them would shift every result.
    default: return static_cast<int>(button) + 1;
    }
}

bool plenumExists(int plenum, std::uint8_t numFanHeaters)
{
    // The code is one less than the plenum number up to plenum 5, where it stops: plenum 3 needs
    // code 2, but plenum 6 needs 4 like plenum 5, because code 4 brings in both.
    const int needed = plenum <= 1 ? 0 : plenum >= 5 ? 4 : plenum - 1;
    return numFanHeaters >= needed;
}

PlenumPanelLayout plenumPanelLayout(const TemperatureInputs& in)
{
    PlenumPanelLayout layout;
    const bool single = in.dryerTypeFlags & kSinglePlenumPanel;
    const int n = in.numFanHeaters;
    const bool dual = in.dualTemperature();
    // Modes other than 0 and 1 make both this and dual false. The buttons then stay unset, which
    // differs from an array of hidden buttons, and no values are listed for plenums 1 and 2.
    const bool oneTemperature = in.dryingMode == 0 || (in.dryingMode == 1 && !dual);

    using B = PlenumButton;
    auto set = [](std::array<bool, kPlenumButtonCount>& shown, B b, bool on) { shown[static_cast<std::size_t>(b)] = on; };
    if (oneTemperature) {
        // In continuous flow a single-plenum panel keeps plenums 2 and 3 off; batch drying does not ask.
        const bool pairedOk = in.dryingMode == 1 || !single;
        std::array<bool, kPlenumButtonCount> shown {};
        set(shown, B::Plenum1, true);
        set(shown, B::Plenum2, n >= 1 && pairedOk);
        set(shown, B::Plenum3, n >= 2 && pairedOk);
        set(shown, B::Plenum4, n >= 3);
        set(shown, B::Plenum5, n >= 4);
        set(shown, B::Plenum6, n >= 4);
        layout.buttons = shown;
    } else if (dual) {
        std::array<bool, kPlenumButtonCount> shown {};
        set(shown, B::Plenum1Lo, true);
        set(shown, B::Plenum1Hi, true);
        set(shown, B::Plenum2Lo, n >= 1);
        set(shown, B::Plenum2Hi, n >= 1);
        layout.buttons = shown;
    }

    // Values go in from the highest plenum down, at x 180 or 500 and y 10, 75 or 140. For example,
    // one temperature with code 2 and no single-plenum flag gives setpoint 3 at y 10, setpoint 2
    // at y 75 and setpoint 1 at y 140, all at x 180.
    auto& v = layout.values;
    if (!single) {
        if (n == 4) {
            v.push_back({FieldId::PlenumSetpoint6, 500, 10});
            v.push_back({FieldId::PlenumSetpoint5, 500, 75});
        }
        if (n >= 3) v.push_back({FieldId::PlenumSetpoint4, 500, 140});
        if (n >= 2) v.push_back({FieldId::PlenumSetpoint3, 180, 10});
        if (n >= 1) {
            if (oneTemperature) v.push_back({FieldId::PlenumSetpoint2, 180, 75});
            else if (dual) {
                v.push_back({FieldId::PlenumSetpoint2, 500, 75});
                v.push_back({FieldId::PlenumSetpointB, 500, 140});
            }
        }
    }
    if (oneTemperature) v.push_back({FieldId::PlenumSetpoint1, 180, 140});
    else if (dual) {
        v.push_back({FieldId::PlenumSetpoint1, 180, 75});
        v.push_back({FieldId::PlenumSetpointC, 180, 140});
    }
    return layout;
}

GrainPanelLayout grainPanelLayout(const TemperatureInputs& in)
{
    GrainPanelLayout layout;
    layout.dual = in.dualTemperature();
    layout.grainButton = in.dryingMode == 3 ? Setting::GrainTempMode3 : Setting::GrainTemp;
    if (layout.dual) {
        layout.values = {{FieldId::UpperSetpoint, 200, 25}, {FieldId::LowerSetpoint, 200, 75}};
    } else {
        layout.values = {{limitsOf(layout.grainButton).field, 200, 42}};
    }
    return layout;
}

std::string setpointText(int fahrenheit, bool metric)
{
    // Only the displayed number is converted; the setpoint itself stays in Fahrenheit.
    const int shown = metric ? status::FahrenheitToCelsius(static_cast<std::int16_t>(fahrenheit)) : fahrenheit;
    char text[32];
    std::snprintf(text, sizeof text, " %3d \u00B0%c ", shown, metric ? 'C' : 'F');
    return text;
}

}  // namespace pelarin::setup
