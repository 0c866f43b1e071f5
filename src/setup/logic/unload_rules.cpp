/*
 * Holds the editing rules of two dialogs, each working on its own WorkingCopy. open() has to run
 * first, because the copy's bytes are zero until it takes them; the buttons then change only the
 * copy, and view() turns it into text. Nothing is queued for the dryer until commit() or accept().
 * The bushels-per-hour estimates combine the edited percentages with configuration bytes read from
 * the shadow.
 */
#include "setup/logic/unload_rules.h"

#include <array>
#include <cstdio>

namespace pelarin::setup {

using link::CommandId;
using link::FieldId;

namespace {

// The steps are uneven, so the length has to be looked up rather than calculated: code 10 is 28
// feet and code 11 is 34.
constexpr std::array<int, 15> kFeet {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 34, 36, 38, 40};
constexpr std::uint8_t kSinglePlenum = 0x20;   // DryerTypeFlags: capacity by model
constexpr std::uint8_t kLengthBased = 0x80;    // DryerTypeFlags: capacity by length
constexpr std::uint8_t kFourInchRolls = 0x02;  // PanelSwitches2

// The fan-only models' capacity in bushels per hour, by DryerLengthCode.
int modelCapacity(int code)
{
    // The first match wins, so the tests must stay in ascending order: code 5 gives 4000, code 6
    // gives 6400, codes 7 and 8 give 7000, and everything above shares 8000.
    if (code < 4) return 3000;
    if (code < 6) return 4000;
    if (code == 6) return 6400;
    if (code <= 8) return 7000;
    return 8000;
}

// Both text tables are indexed directly by a three-bit field, so they need all eight entries, and
// their order is the meaning of the stored number.
constexpr std::array<const char*, 8> kTimeTexts {"15 MINUTES", "30 MINUTES", "45 MINUTES", "1 HOUR",
                                                 "1.5 HOURS",  "2 HOURS",    "3 HOURS",    "4 HOURS"};
constexpr std::array<const char*, 8> kStepTexts {"Select",  "2 DEG F",  "3 DEG F",  "5 DEG F",
                                                 "10 DEG F", "15 DEG F", "20 DEG F", "25 DEG F"};
constexpr int kTimeShift = 3;
constexpr int kStepShift = 0;
constexpr std::uint8_t kManagerOn = 0x80;
constexpr Stepper kIndexStepper {0, 7, StepEnds::Wrap};

}  // namespace

int dryerLengthFeet(int code) { return code >= 0 && code < static_cast<int>(kFeet.size()) ? kFeet[static_cast<std::size_t>(code)] : 0; }

UnloadCapacity UnloadCapacity::from(const link::ByteTable& shadow)
{
    auto byte = [&](FieldId f) { return static_cast<std::uint8_t>(link::readField(shadow, f)); };
    return {byte(FieldId::DryerTypeFlags), byte(FieldId::DryerLengthCode), byte(FieldId::PanelSwitches2)};
}

float UnloadCapacity::bushelsPerHour(int percent) const
{
    const float fraction = static_cast<float>(percent) * 0.01f;
    if (dryerTypeFlags & kSinglePlenum) return fraction * static_cast<float>(modelCapacity(dryerLengthCode));
    const float feet = static_cast<float>(dryerLengthFeet(dryerLengthCode));
    // Code 6 is 20 feet, so 50 percent gives 20 * 0.5 * 140.62021, about 1406, or 1296 with the
    // four-inch rolls bit set. A code outside the table has length 0 and so an estimate of 0.
    return feet * fraction * ((panelSwitches2 & kFourInchRolls) ? 129.6f : 140.62021f);
}

std::string UnloadCapacity::basisText() const
{
    char text[64];
    if (dryerTypeFlags & kLengthBased) {
        std::snprintf(text, sizeof text, "*Based upon %dft dryer @ 17.5 RPM.", dryerLengthFeet(dryerLengthCode));
        return text;
    }
    if (dryerTypeFlags & kSinglePlenum) {
        std::snprintf(text, sizeof text, "*Based upon %d BPH capacity.", modelCapacity(dryerLengthCode));
        return text;
    }
    return {};
}

std::string formatBushelsPerHour(float bph)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.0f", static_cast<double>(bph));
    return text;
}

// Unload Parameters.

void UnloadParametersRules::open()
{
    // Reopening replaces both limits in the copy but leaves asked_ alone, so the buttons' question
    // does not come back with a new dialog.
    copy_.take(CommandId::SetMaxUnloadRate);
    copy_.take(CommandId::SetMinUnloadRate);
}

int UnloadParametersRules::maximum() const { return static_cast<int>(copy_.read(FieldId::MaxUnloadRate)); }
int UnloadParametersRules::minimum() const { return static_cast<int>(copy_.read(FieldId::MinUnloadRate)); }

bool UnloadParametersRules::crossedQuestion()
{
    // Equal limits count as crossed: lowering the maximum onto a minimum of 10 asks. asked_ is set
    // only when the question is really due, so harmless steps do not use it up.
    if (maximum() > minimum() || asked_) return false;
    asked_ = true;
    return true;
}

// Raising the maximum cannot make the limits cross, so unlike decreaseMaximum() this has nothing
// to report.
void UnloadParametersRules::increaseMaximum() { set(FieldId::MaxUnloadRate, kUnloadRateStepper.up(maximum())); }

bool UnloadParametersRules::decreaseMaximum()
{
    set(FieldId::MaxUnloadRate, kUnloadRateStepper.down(maximum()));
    return crossedQuestion();
}

bool UnloadParametersRules::increaseMinimum()
{
    set(FieldId::MinUnloadRate, kUnloadRateStepper.up(minimum()));
    return crossedQuestion();
}

void UnloadParametersRules::decreaseMinimum() { set(FieldId::MinUnloadRate, kUnloadRateStepper.down(minimum())); }

void UnloadParametersRules::setDefaults()
{
    set(FieldId::MaxUnloadRate, kDefaultMaximum);
    set(FieldId::MinUnloadRate, kDefaultMinimum);
}

bool UnloadParametersRules::acceptNeedsDefaults()
{
    if (minimum() < maximum()) return false;
    // Keeps the buttons from asking afterwards. The test above does not look at asked_, so a later
    // ACCEPT with crossed limits asks again.
    asked_ = true;
    return true;
}

void UnloadParametersRules::commit()
{
    copy_.commit(CommandId::SetMaxUnloadRate);
    copy_.commit(CommandId::SetMinUnloadRate);
}

UnloadParametersRules::View UnloadParametersRules::view() const
{
    const UnloadCapacity capacity = UnloadCapacity::from(copy_.state().shadow);
    return {std::to_string(maximum()), formatBushelsPerHour(capacity.bushelsPerHour(maximum())),
            std::to_string(minimum()), formatBushelsPerHour(capacity.bushelsPerHour(minimum())), capacity.basisText()};
}

// Plenum Temperature Manager.

void PlenumTempManagerRules::open() { copy_.take(CommandId::SetPlenumTempManager); }

void PlenumTempManagerRules::toggle()
{
    copy_.setBits(FieldId::PlenumTempManager, kManagerOn, !copy_.bit(FieldId::PlenumTempManager, kManagerOn));
}

void PlenumTempManagerRules::setIndex(int shift, int index)
{
    // Clears the three bits at the shift and puts the new index there, leaving the on bit and the
    // other index alone. With value 0x9A, shift 3 and index 4, the mask is 0x38, clearing leaves
    // 0x82, and the result is 0xA2.
    const auto mask = static_cast<std::uint8_t>(0x07 << shift);
    const auto v = static_cast<std::uint8_t>((value() & ~mask) | ((index << shift) & mask));
    copy_.setByte(link::fieldInfo(FieldId::PlenumTempManager).offset, v);
}

void PlenumTempManagerRules::increaseTime() { setIndex(kTimeShift, kIndexStepper.up(index(kTimeShift))); }
void PlenumTempManagerRules::decreaseTime() { setIndex(kTimeShift, kIndexStepper.down(index(kTimeShift))); }
void PlenumTempManagerRules::increaseStep() { setIndex(kStepShift, kIndexStepper.up(index(kStepShift))); }
void PlenumTempManagerRules::decreaseStep() { setIndex(kStepShift, kIndexStepper.down(index(kStepShift))); }

void PlenumTempManagerRules::accept() { copy_.commit(CommandId::SetPlenumTempManager); }

PlenumTempManagerRules::View PlenumTempManagerRules::view() const
{
    // index() masks to 0 to 7, so whatever byte the dryer reports stays within the text tables.
    return {(value() & kManagerOn) != 0, kTimeTexts[static_cast<std::size_t>(index(kTimeShift))],
            kStepTexts[static_cast<std::size_t>(index(kStepShift))]};
}

}  // namespace pelarin::setup
