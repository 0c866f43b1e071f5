#pragma once
// The dryer picture: a drawing of the dryer (a tower of one, two or three
// modules, or a bin dryer) with its fans, burners, augers and metering rolls
// in their animation frames, and the key numbers of the drying process
// written beside it.

#include "link/dryer_state.h"
#include "status/logic/picture_ids.h"
#include "status/logic/scene.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelarin::status {

// The animation frames (0 to 2) the periodic tasks keep.
struct PictureAnimation {
    std::array<std::uint32_t, 6> fan {};  // fan/heaters 1 to 6
    std::uint32_t loadAuger = 0;
    std::uint32_t unloadAuger = 0;
    std::uint32_t discharge = 0;  // the bin dryer's discharge cone
    std::uint32_t meterA = 0;     // the two metering rolls, turning opposite ways
    std::uint32_t meterB = 0;
    friend bool operator==(const PictureAnimation&, const PictureAnimation&) = default;
};

struct PictureInputs {
    std::uint8_t numModules = 0;
    std::uint8_t dryerTypeFlags = 0;
    std::uint8_t numFanHeaters = 0;
    std::array<std::uint8_t, 6> burnerState {};   // fan/heater 1 first
    std::array<std::uint8_t, 6> burnerSensor {};
    std::uint8_t panelSwitches2 = 0;
    std::uint8_t dryerModeFlags = 0;
    std::uint16_t moistureIn = 0;       // tenths of a percent
    std::uint16_t moistureOut = 0;
    std::uint16_t moistureSetpoint = 0;
    std::int16_t moistureOutTemp = 0;   // tenths of a degree F
    std::uint16_t averageIn = 0;        // MoistureTrend247
    std::uint16_t averageOut = 0;       // MoistureTrend249
    std::int16_t grainTempA = 0;        // whole degrees F
    std::int16_t grainTempB = 0;
    std::int16_t grainTempC = 0;
    std::uint8_t grainTempSelect = 0;
    std::int16_t grainTempSetpoint = 0;
    std::int16_t upperSetpoint = 0;
    std::int16_t lowerSetpoint = 0;
    std::uint16_t meterRollRpm = 0;
    std::uint16_t bushelsPerHour = 0;
    std::uint32_t totalBushels = 0;     // 1/3600 bushel
    std::uint16_t batchCount = 0;
    std::uint8_t meterRollSpeedPercent = 0;
    std::uint8_t unloadSpeedStep = 0;
    std::uint8_t meterRollSpeedTenths = 0;
    std::uint8_t meterSpeedMode = 0;
    std::uint8_t unloadAutoManual = 0;
    std::uint8_t unloadMode = 0;
    std::uint8_t dryingMode = 0;
    std::uint8_t dryingCriteriaFlags = 0;
    std::uint8_t centerAdjustMode = 0;
    std::uint8_t moistureControlType = 0;
    std::uint8_t meteringOptions = 0;
    std::uint8_t samplerState = 0;
    std::uint8_t samplerSettings = 0;
    std::uint8_t lampByte168 = 0;
    std::uint8_t lampByte169 = 0;
    bool metric = false;
};

// From one snapshot of the StatusShadow, so every value comes from one frame.
PictureInputs readPictureInputs(const link::DryerState& state);
PictureInputs readPictureInputs(const link::ShadowSnapshot& snapshot, bool metric);

enum class PictureVariant { OneModule, TwoModules, ThreeModules, Bin };

PictureVariant choosePictureVariant(std::uint8_t numModules, std::uint8_t dryerTypeFlags);

// The grain temperature the picture shows, whole degrees F: the selected
// sensor on the two- and three-module towers, GrainTempA on the others.
std::int16_t shownGrainTemp(const PictureInputs& in);

// Fan/heaters present by the NumFanHeaters code; codes without a layout have none.
int fanCount(std::uint8_t numFanHeaters);

pictures::FanState fanState(std::uint8_t burnerSensor, std::uint8_t burnerState);

struct ColouredText {
    std::string text;
    std::uint32_t colour = 0;
    friend bool operator==(const ColouredText&, const ColouredText&) = default;
};

std::string schemeText(const PictureInputs& in);
ColouredText controlModeText(const PictureInputs& in);
std::string speedStepText(const PictureInputs& in);
std::string rpmText(const PictureInputs& in);
std::string rpmOrBatchText(const PictureInputs& in);
std::string bushelRateText(const PictureInputs& in, bool metricAllowed);

// The two-module tower converts the whole bushels; the others the counter.
enum class TonsFrom { Counter, WholeBushels };
std::string bushelTotalText(const PictureInputs& in, bool metricAllowed, TonsFrom from = TonsFrom::Counter);
std::string dischargeTempText(const PictureInputs& in, bool metricAllowed);
// Empty unless the cycled sampler is enabled.
std::string samplerText(const PictureInputs& in);
std::string moistureText(std::uint16_t tenths);

// Whether the large value and setpoints read temperature (else moisture).
bool temperatureMode(const PictureInputs& in, PictureVariant variant);

inline constexpr std::uint32_t kPicGreen = rgb(0, 255, 0);
inline constexpr std::uint32_t kPicMoistureGreen = rgb(0, 200, 0);
inline constexpr std::uint32_t kPicRed = rgb(255, 0, 0);
inline constexpr std::uint32_t kPicWhite = rgb(255, 255, 255);
inline constexpr std::uint32_t kPicYellow = rgb(255, 255, 0);
inline constexpr std::uint32_t kPicCyan = rgb(0, 255, 255);
inline constexpr std::uint32_t kPicOlive = rgb(200, 200, 0);
inline constexpr std::uint32_t kPicBlue = rgb(0, 0, 255);
inline constexpr std::uint32_t kPicDarkBlue = rgb(0, 0, 150);
inline constexpr std::uint32_t kPicBrightGreen = rgb(0, 250, 0);
inline constexpr std::uint32_t kPicPlate = rgb(210, 214, 218);

// The picture's client area.
inline constexpr int kPictureWidth = 240;
inline constexpr int kPictureHeight = 420;

Scene dryerPictureScene(const PictureInputs& in, const PictureAnimation& animation);

// The one-module tower asks once whether batch drying may go on with the
// unload in manual; the question comes back only after the condition has
// once been false.
bool batchNoticeCondition(const PictureInputs& in);

class BatchNoticeLatch {
public:
    // True the first time the condition is found, which also latches.
    bool shouldAsk(bool condition)
    {
        if (!condition) {
            latched_ = false;
            return false;
        }
        if (latched_) return false;
        latched_ = true;
        return true;
    }
    bool latched() const { return latched_; }

private:
    bool latched_ = false;
};

inline constexpr const char* kBatchNoticeText =
    "BATCH OPERATION REQUIRES THE UNLOAD TO BE IN AUTO! UNLOAD WILL NOT STOP IN MANUAL!";
inline constexpr const char* kBatchNoticeCaption = "CONTINUE?";

}  // namespace pelarin::status
