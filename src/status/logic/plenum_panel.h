#pragma once
// The burner and plenum panel: per fan/heater the burner state, the plenum
// setpoint and the measured plenum temperature, in one fixed layout per
// number of fan/heaters.

#include "link/dryer_state.h"
#include "status/logic/scene.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelarin::status {

struct PlenumValues {
    std::int16_t temperature = 0;  // PlenumTemp, whole degrees F
    std::int16_t setpoint = 0;     // PlenumSetpoint
    std::uint8_t burnerFlags = 0;
    std::uint8_t burnerSensor = 0;
    std::uint8_t burnerState = 0;
    friend bool operator==(const PlenumValues&, const PlenumValues&) = default;
};

struct PlenumInputs {
    std::uint8_t numFanHeaters = 0;
    std::uint8_t dryerTypeFlags = 0;
    std::uint8_t dryingMode = 0;
    std::uint8_t dryingCriteriaFlags = 0;
    std::int16_t plenumSetpointC = 0;
    std::array<PlenumValues, 6> plenums {};  // plenum 1 first
    bool metric = false;
};

// From one snapshot of the StatusShadow, so every value comes from one frame.
PlenumInputs readPlenumInputs(const link::DryerState& state);
PlenumInputs readPlenumInputs(const link::ShadowSnapshot& snapshot, bool metric);

enum class PlenumLayout { None, Single, Two, Three, Four, Six };

// DryerTypeFlags bit 5 gives the single layout whatever the count; a
// NumFanHeaters code without a layout gives none (an empty panel).
PlenumLayout choosePlenumLayout(std::uint8_t numFanHeaters, std::uint8_t dryerTypeFlags);
int plenumCount(PlenumLayout layout);

inline constexpr std::uint32_t kPlenumBlue = rgb(0, 0, 255);
inline constexpr std::uint32_t kPlenumGreen = rgb(0, 255, 0);
inline constexpr std::uint32_t kPlenumRed = rgb(255, 0, 0);
inline constexpr std::uint32_t kPlenumOrange = rgb(200, 100, 0);
inline constexpr std::uint32_t kPlenumOlive = rgb(200, 200, 0);
inline constexpr std::uint32_t kPlenumYellow = rgb(255, 255, 0);
inline constexpr std::uint32_t kPlenumGrey = rgb(150, 150, 150);

// The burner state of plenum 1 to 6 as the layout words it; `above` is the
// first line of the single layout's two-line texts ("Burner is"), else empty.
struct BurnerStateText {
    int rule = 0;  // the table's row, 1 to 8
    std::string above;
    std::string text;
    std::uint32_t colour = 0;
    bool isFault() const { return rule == 3 || rule == 4; }
};

BurnerStateText burnerStateText(const PlenumInputs& in, int plenum, PlenumLayout layout);

// The layouts are drawn in the 400 × 150 pixels below the caption of the
// panel as the dryer's screens were laid out; fitPlenumScene maps them onto
// the client area the window actually has.
inline constexpr int kPlenumLayoutWidth = 400;
inline constexpr int kPlenumLayoutHeight = 150;

Scene plenumScene(const PlenumInputs& in);
Scene fitPlenumScene(const Scene& scene, int clientWidth, int clientHeight);

// What the panel shows, in words, for accessibility tools.
std::string plenumSummary(const PlenumInputs& in);

}  // namespace pelarin::status
