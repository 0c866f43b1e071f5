/*
 * Builds one in-memory list of the artwork ids with their drawing sizes and answers both lookups
 * from it. The list is made on first use and then kept, so pictureSize() and allPictures() cannot
 * disagree about which ids exist. An id missing from the list has no size.
 */
#include "status/logic/picture_ids.h"

#include <array>
#include <vector>

namespace pelarin::status::pictures {

namespace {

struct Entry {
    int id;
    PictureSize size;
};

std::vector<Entry> makeTable()
{
    std::vector<Entry> t {
        {kTowerOneModule, {180, 315}}, {kTowerTwoModules, {122, 420}}, {kTowerThreeModules, {86, 420}},
        {kBinDryer, {150, 360}},       {kEmblemA, {32, 29}},           {kEmblemB, {32, 29}},
        {kAutoMode, {25, 25}},         {kBinHeatBlock, {44, 16}},      {kBinLampRed, {12, 12}},
        {kBinLampGreen, {12, 12}},
    };
    constexpr std::array<std::pair<FanSize, PictureSize>, 3> fans {
        {{FanSize::Large, {83, 84}}, {FanSize::Medium, {56, 57}}, {FanSize::Small, {44, 45}}}};
    constexpr std::array<FanState, 4> states {FanState::Off, FanState::Running, FanState::LowFire, FanState::HighFire};
    constexpr std::array<Entry, 7> animated {{{kAuger, {29, 29}},
                                              {kMeterRoll, {17, 17}},
                                              {kBinHeater, {71, 42}},
                                              {kBinFlame, {40, 36}},
                                              {kBinSpout, {44, 42}},
                                              {kBinCone, {60, 30}},
                                              {kBinConveyor, {71, 24}}}};
    // Adds the frames 0 to 2 of whatever moves: 12 fan pictures and 7 other parts a frame, 57
    // entries after the 10 still ones. A medium fan on low fire in frame 2 becomes 11100 + 100 +
    // 20 + 2 = 11222.
    for (int frame = 0; frame < kFrames; ++frame) {
        for (const auto& [size, pixels] : fans) {
            for (FanState state : states) t.push_back({fan(size, state, frame), pixels});
        }
        for (const Entry& e : animated) t.push_back({e.id + frame, e.size});
    }
    return t;
}

const std::vector<Entry>& table()
{
    // A function-local static is initialised once, at the first call, so it does not depend on the
    // start-up order of other files.
    static const std::vector<Entry> t = makeTable();
    return t;
}

}  // namespace

std::optional<PictureSize> pictureSize(int id)
{
    for (const Entry& e : table()) {
        if (e.id == id) return e.size;
    }
    return std::nullopt;
}

const std::vector<int>& allPictures()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const Entry& e : table()) v.push_back(e.id);
        return v;
    }();
    return ids;
}

}  // namespace pelarin::status::pictures
