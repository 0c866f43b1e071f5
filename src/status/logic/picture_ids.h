#pragma once
// Resource ids of the dryer picture's artwork (the status display's range,
// 11000 to 11999) and the size each is drawn at. The files are mapped in
// src/ui/picture_tables/status.inc.

#include <optional>
#include <vector>

namespace pelarin::status::pictures {

inline constexpr int kTowerOneModule = 11001;     // 180 × 315
inline constexpr int kTowerTwoModules = 11002;    // 122 × 420
inline constexpr int kTowerThreeModules = 11003;  // 86 × 420
inline constexpr int kBinDryer = 11004;           // 150 × 360

enum class FanSize { Large, Medium, Small };        // 83 × 84, 56 × 57, 44 × 45
enum class FanState { Off, Running, LowFire, HighFire };

inline constexpr int kFanBase = 11100;
constexpr int fan(FanSize size, FanState state, int frame)
{
    return kFanBase + 100 * static_cast<int>(size) + 10 * static_cast<int>(state) + frame;
}

inline constexpr int kAuger = 11400;      // + frame; 29 × 29
inline constexpr int kMeterRoll = 11410;  // + frame; 17 × 17
inline constexpr int kEmblemA = 11420;    // 32 × 29
inline constexpr int kEmblemB = 11421;
inline constexpr int kAutoMode = 11430;   // 25 × 25

// The bin dryer's parts; the animated ones + frame.
inline constexpr int kBinHeater = 11500;    // 71 × 42
inline constexpr int kBinFlame = 11510;     // 40 × 36
inline constexpr int kBinSpout = 11520;     // 44 × 42
inline constexpr int kBinCone = 11530;      // 60 × 30
inline constexpr int kBinConveyor = 11540;  // 71 × 24
inline constexpr int kBinHeatBlock = 11550; // 44 × 16
inline constexpr int kBinLampRed = 11551;   // 12 × 12
inline constexpr int kBinLampGreen = 11552;

inline constexpr int kFrames = 3;

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size of a picture of this range; nothing for an id it does not have.
std::optional<PictureSize> pictureSize(int id);

// Every id of the range, for checking that each has its artwork.
const std::vector<int>& allPictures();

}  // namespace pelarin::status::pictures
