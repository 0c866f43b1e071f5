/*
 * Steps a dryer's hardware codes through their permitted values on a working copy and keeps the
 * fan/heater code consistent with the module code. open() takes the copies and settles the layout
 * from DryerTypeFlags; each select method then advances its code by one press. accept() commits
 * the changes, and may first clear the dual-plenum flag in a field outside this dialog's own
 * copies. view() reports the codes together with the fan/heater choices that the layout and
 * modules permit.
 */
#include "setup/logic/hardware_rules.h"

#include <algorithm>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

constexpr std::uint8_t kSamplerBit = 0x80;     // SamplerSettings
constexpr std::uint8_t kDualPlenumBit = 0x02;  // DryingCriteriaFlags
constexpr std::uint8_t kFourInchRolls = 0x02;  // PanelSwitches2

// Codes run one below the number they stand for: code 2 is three fan/heaters.
constexpr int kOne = 0, kThree = 2, kFour = 3;
constexpr std::array<int, 3> kOneModule {0, 1, 2};
constexpr std::array<int, 2> kTwoModules {2, 3};
constexpr std::array<int, 2> kThreeModules {3, 4};
constexpr std::array<int, 5> kAnyModules {0, 1, 2, 3, 4};
// What fan/heaters become when the modules no longer allow them.
constexpr std::array<int, 3> kFallback {kThree, kThree, kFour};

// Indexed by the length code. kModels must keep the same number of entries, as lengthText() checks
// the code against kLengths alone.
constexpr std::array<std::string_view, 15> kLengths {"8 ft",  "10 ft", "12 ft", "14 ft", "16 ft",
                                                     "18 ft", "20 ft", "22 ft", "24 ft", "26 ft",
                                                     "28 ft", "34 ft", "36 ft", "38 ft", "40 ft"};
// The fan-only models by capacity (3000 to 8000 bushels an hour), then the unused codes.
constexpr std::array<std::string_view, 15> kModels {"FO-3000 A", "FO-3000 B", "FO-3000 C", "FO-3000 D", "FO-4000 A",
                                                    "FO-4000 B", "FO-6400",   "FO-7000 A", "FO-7000 B", "FO-8000 A",
                                                    "FO-8000 B", "NOT USED",  "NOT USED",  "NOT USED",  "NOT USED"};

bool contains(std::span<const int> list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

// Compares the whole upper nibble, not just bit 5: 0x23 is fan-only, but 0x60 is standard.
HardwareLayout hardwareLayout(std::uint8_t dryerTypeFlags)
{
    return (dryerTypeFlags & 0xF0) == 0x20 ? HardwareLayout::FanOnly : HardwareLayout::Standard;
}

// The spans point at the constant arrays above, so they stay valid after the return. A module code
// outside 0 to 2 permits all five fan/heater codes.
std::span<const int> allowedFanHeaters(int modulesCode)
{
    switch (modulesCode) {
    case 0: return kOneModule;
    case 1: return kTwoModules;
    case 2: return kThreeModules;
    default: return kAnyModules;
    }
}

std::string_view lengthText(HardwareLayout layout, int code)
{
    if (code < 0 || code >= static_cast<int>(kLengths.size())) return {};
    return (layout == HardwareLayout::FanOnly ? kModels : kLengths)[static_cast<std::size_t>(code)];
}

void HardwareRules::open()
{
    for (CommandId c : {CommandId::SetNumFanHeaters, CommandId::SetNumModules, CommandId::SetFuelType,
                        CommandId::SetLoadSystem, CommandId::SetDryerLength, CommandId::SetSamplerSettings})
        copy_.take(c);
    layout_ = hardwareLayout(static_cast<std::uint8_t>(link::readField(copy_.state().shadow, FieldId::DryerTypeFlags)));
}

void HardwareRules::selectModules()
{
    const int modules = (code(FieldId::NumModules) + 1) % 3;
    set(FieldId::NumModules, modules);
    // From modules code 1 with fan/heater code 2, the next modules code is 2, which permits 3 and
    // 4, so fan/heaters move to 3. Each fallback is itself in the permitted list for its index, so
    // no second check is needed; a change to either table must keep that true.
    if (!contains(allowedFanHeaters(modules), code(FieldId::NumFanHeaters)))
        set(FieldId::NumFanHeaters, kFallback[static_cast<std::size_t>(modules)]);
}

void HardwareRules::selectFanHeaters()
{
    const int current = code(FieldId::NumFanHeaters);
    // Fan-only dryers switch between codes 0 and 2 whatever the modules are; any other stored code
    // goes to 0.
    if (layout_ == HardwareLayout::FanOnly) {
        set(FieldId::NumFanHeaters, current == kOne ? kThree : kOne);
        return;
    }
    const std::span<const int> allowed = allowedFanHeaters(code(FieldId::NumModules));
    // A code missing from the list, or the last in it, leads back to the first entry: for modules
    // code 1, 2 goes to 3 and 3 back to 2. The test against end() must stay ahead of at + 1, which
    // may not step past the end.
    const auto at = std::find(allowed.begin(), allowed.end(), current);
    set(FieldId::NumFanHeaters, at == allowed.end() || at + 1 == allowed.end() ? allowed.front() : *(at + 1));
}

void HardwareRules::selectLoadSystem() { set(FieldId::LoadSystem, (code(FieldId::LoadSystem) + 1) % 3); }
void HardwareRules::selectFuel() { set(FieldId::FuelType, (code(FieldId::FuelType) + 1) % 4); }
void HardwareRules::selectLength() { set(FieldId::DryerLengthCode, kDryerLengthStepper.up(code(FieldId::DryerLengthCode))); }

bool HardwareRules::samplerFitted() const { return copy_.bit(FieldId::SamplerSettings, kSamplerBit); }
// Changes bit 7 alone, so the rest of the settings byte survives.
void HardwareRules::setSamplerFitted(bool fitted) { copy_.setBits(FieldId::SamplerSettings, kSamplerBit, fitted); }

void HardwareRules::accept()
{
    const int fanHeaters = code(FieldId::NumFanHeaters);
    // Codes 1 to 4 mean more than one fan/heater, for which StagedBatchRules::chooseDual() refuses
    // dual plenum.
    if (fanHeaters >= 1 && fanHeaters <= 4) {
        // A separate copy is needed because open() does not take the criteria field into copy_.
        // Taking it first keeps its other flags when the byte is committed.
        WorkingCopy criteria(copy_.state());
        criteria.take(CommandId::SetDryingCriteriaFlags);
        criteria.setBits(FieldId::DryingCriteriaFlags, kDualPlenumBit, false);
        criteria.commit(CommandId::SetDryingCriteriaFlags);
    }
    for (CommandId c : {CommandId::SetNumFanHeaters, CommandId::SetNumModules, CommandId::SetFuelType,
                        CommandId::SetLoadSystem, CommandId::SetDryerLength, CommandId::SetSamplerSettings})
        copy_.commit(c);
}

HardwareRules::View HardwareRules::view() const
{
    View v;
    v.modules = code(FieldId::NumModules);
    v.fanHeaters = code(FieldId::NumFanHeaters);
    v.fuel = code(FieldId::FuelType);
    v.loadSystem = code(FieldId::LoadSystem);
    v.length = code(FieldId::DryerLengthCode);
    v.sampler = samplerFitted();
    v.fourInchRolls = (link::readField(copy_.state().shadow, FieldId::PanelSwitches2) & kFourInchRolls) != 0;
    if (layout_ == HardwareLayout::FanOnly) {
        v.fanHeaterAllowed[kOne] = v.fanHeaterAllowed[kThree] = true;
    } else {
        for (int c : allowedFanHeaters(v.modules)) v.fanHeaterAllowed[static_cast<std::size_t>(c)] = true;
    }
    return v;
}

}  // namespace pelarin::setup
