/*
 * Runs the screen where the metering roll speeds are edited and picks which speed step is
 * selected. The shadow holds the values read from the dryer; edits live in request bytes, which
 * opening fills from the shadow, adjusting changes and accepting compares with the shadow again.
 * Commands are raised or queued after the bytes they go with are stored, so that order matters.
 * The view is rebuilt from the same state on each call and changes nothing.
 */
#include "status/logic/meter_roll_speeds.h"

#include "link/command_table.h"
#include "link/field_table.h"

#include <algorithm>
#include <cstdio>

namespace pelarin::status {

namespace {

using link::CommandId;
using link::DryerState;
using link::FieldId;

constexpr std::size_t kControlOffset = 159;     // selected step in bits 0 to 5
constexpr std::size_t kWorkingOffset = 160;     // working HIGH, MED, LOW
constexpr std::uint8_t kSelectionBits = 0x3F;
// These two bits share the byte with the selection and are carried over from the shadow on each
// store.
constexpr std::uint8_t kDryerBits = 0xC0;
constexpr std::uint8_t kCenterAdjustTracking = 0x02;
constexpr std::uint8_t kForceMedStep = 0x02;    // MoistureControlType bit 1
constexpr std::uint8_t kAutomaticAtNode = 3;    // UnloadAutoManual

// The cast keeps the low eight bits, so this suits byte-sized fields only.
std::uint8_t shadow(const DryerState& s, FieldId f) { return static_cast<std::uint8_t>(link::readField(s.shadow, f)); }

// HIGH, MED, LOW lie at 160, 161, 162: step 2 first.
std::size_t workingOffset(std::uint8_t step) { return kWorkingOffset + (kStepHigh - step); }

bool medFromMcSettings(SpeedScheme scheme)
{
    return scheme == SpeedScheme::FiveSpeed || scheme == SpeedScheme::TempFiveSpeed;
}

// The upper bits come from the shadow rather than the old request byte, so a new selection doesn't
// send back stale dryer bits.
void storeSelection(DryerState& s, std::uint8_t selection)
{
    s.setRequestByte(kControlOffset, static_cast<std::uint8_t>((s.shadowByte(kControlOffset) & kDryerBits) |
                                                               (selection & kSelectionBits)));
}

std::uint8_t requestedSelection(const DryerState& s)
{
    return static_cast<std::uint8_t>(s.requestByte(kControlOffset) & kSelectionBits);
}

// Not idempotent: in two-speed operation each call swaps LOW and HIGH, so call it once per event.
void applySelectionRule(DryerState& s)
{
    storeSelection(s, nextSelection(shadow(s, FieldId::UnloadMode), shadow(s, FieldId::MoistureControlType),
                                    requestedSelection(s)));
}

// Hands back the token it has just read, which ties the clearing to the request seen here; a zero
// token leaves nothing to clear.
void endMeterControl(DryerState& s)
{
    const std::size_t command = link::commandIndex(CommandId::SetMeterControl);
    if (const std::uint8_t token = s.flagToken(command); token != 0) s.clearFlagIf(command, token);
}

// Overwrites the working HIGH and LOW from the working MED, so separate edits of those two are
// lost.
void applyTracking(DryerState& s)
{
    const TrackedSpeeds t = trackedSpeeds(workingSpeed(s, kStepMed));
    s.setRequestByte(workingOffset(kStepHigh), t.high);
    s.setRequestByte(workingOffset(kStepLow), t.low);
}

bool viaScreen(const DryerState& s) { return s.panel.meterSpeedViaScreen.load() != 0; }

}  // namespace

SpeedScheme speedScheme(std::uint8_t unloadMode) { return static_cast<SpeedScheme>(unloadMode & 0x07); }

// Selections 3 to 63 fit the bit field but name no step. They give nullopt, which makes adjusting
// a no-op and leaves every gauge unselected.
std::optional<std::uint8_t> selectedStep(const DryerState& state)
{
    const std::uint8_t selection = requestedSelection(state);
    if (selection > kStepHigh) return std::nullopt;
    return selection;
}

std::uint8_t workingSpeed(const DryerState& state, std::uint8_t step)
{
    // Without the cap, a step above HIGH would wrap the unsigned subtraction and address a byte
    // outside the three speeds.
    return state.requestByte(workingOffset(std::min(step, kStepHigh)));
}

std::uint8_t nextSelection(std::uint8_t unloadMode, std::uint8_t moistureControlType, std::uint8_t selection)
{
    // Bits 3 to 5 must be clear as well for the rule to apply; bits 6 and 7 are ignored. Otherwise
    // the selection stays. The tests below run by priority: forced MED, then on/off, then the
    // swap.
    if ((unloadMode & 0x3F) != static_cast<std::uint8_t>(SpeedScheme::Temp)) return selection;
    if (moistureControlType & kForceMedStep) return kStepMed;
    if (unloadMode & kUnloadOnOff) return kStepHigh;
    if (selection == kStepLow) return kStepHigh;
    if (selection == kStepHigh) return kStepLow;
    return selection;
}

TrackedSpeeds trackedSpeeds(std::uint8_t med)
{
    // Integer division rounds down: MED 50 gives HIGH 57 and LOW 42. Only HIGH can pass the
    // maximum, so only it is capped.
    return {static_cast<std::uint8_t>(std::min(med * 115 / 100, kMaxSpeedPercent)),
            static_cast<std::uint8_t>(med * 85 / 100)};
}

void openMeterRollScreen(DryerState& state)
{
    const SpeedScheme scheme = speedScheme(shadow(state, FieldId::UnloadMode));
    state.setRequestByte(workingOffset(kStepHigh), shadow(state, FieldId::MeterSpeedHigh));
    state.setRequestByte(workingOffset(kStepMed),
                         shadow(state, medFromMcSettings(scheme) ? FieldId::McSettingsFlags : FieldId::MeterSpeedMed));
    state.setRequestByte(workingOffset(kStepLow), shadow(state, FieldId::MeterSpeedLow));
    endMeterControl(state);
    // Goes with the MED value taken from McSettingsFlags above; the other schemes don't need it.
    if (medFromMcSettings(scheme)) link::raise(state, CommandId::CopyMcSettingsFlags);
    if (viaScreen(state)) applySelectionRule(state);
}

bool adjustSelectedSpeed(DryerState& state, int delta)
{
    const auto step = selectedStep(state);
    if (!step) return false;
    const std::size_t at = workingOffset(*step);
    const int before = state.requestByte(at);
    // Computed as int so that stepping below zero clamps instead of wrapping: 3 with a delta of -5
    // becomes 0, and a repeat returns false because nothing changes.
    const int after = std::clamp(before + delta, 0, kMaxSpeedPercent);
    if (after == before) return false;
    state.setRequestByte(at, static_cast<std::uint8_t>(after));
    return true;
}

void selectNextStep(DryerState& state)
{
    applySelectionRule(state);
    // Raised after the selection is stored, and also when the rule left it unchanged.
    link::raise(state, CommandId::SetMeterControl);
}

bool followSwitchChange(DryerState& state)
{
    // The exchange reads and clears the flag in one step, so a change is consumed once; several
    // changes before a call count as one.
    if (state.panel.meterSwitchChanged.exchange(0) == 0) return false;
    applySelectionRule(state);
    return true;
}

// True only when the press would turn tracking on; the answer passed to pressModeButton matters in
// that case alone.
bool modeButtonAsks(const DryerState& state)
{
    const std::uint8_t mode = shadow(state, FieldId::UnloadMode);
    return speedScheme(mode) == SpeedScheme::ThreeSpeed && !(mode & kUnloadTracking);
}

void pressModeButton(DryerState& state, bool yes)
{
    std::uint8_t mode = shadow(state, FieldId::UnloadMode);
    switch (speedScheme(mode)) {
    case SpeedScheme::Temp: mode ^= kUnloadOnOff; break;
    case SpeedScheme::ThreeSpeed:
        if (!(mode & kUnloadTracking)) {
            if (yes) mode |= kUnloadTracking;
            break;
        }
        // Tracking off: the speeds shown while it was on go to the dryer.
        mode &= static_cast<std::uint8_t>(~kUnloadTracking);
        // MED must be spread to HIGH and LOW before the command is raised, since while tracking is
        // on the view only calculates them.
        applyTracking(state);
        link::raise(state, CommandId::SetMeterSpeedValues);
        break;
    default: break;
    }
    // Reached on every path, so a declined question writes the mode back unchanged.
    link::queueWrite(state, CommandId::SetUnloadMode, mode);
    state.panel.meterSwitchChanged.store(1);
}

void acceptMeterRollScreen(DryerState& state)
{
    const std::uint8_t mode = shadow(state, FieldId::UnloadMode);
    if (speedScheme(mode) == SpeedScheme::ThreeSpeed) {
        link::queueWrite(state, CommandId::SetCenterAdjustMode,
                         shadow(state, FieldId::CenterAdjustMode) | kCenterAdjustTracking);
        // Has to precede the comparison below, or the derived HIGH and LOW would not be queued.
        if (mode & kUnloadTracking) applyTracking(state);
    }
    struct Stored {
        std::uint8_t step;
        FieldId field;
        CommandId command;
    };
    constexpr Stored kStored[] {
        {kStepHigh, FieldId::MeterSpeedHigh, CommandId::SetMeterSpeedHigh},
        {kStepMed, FieldId::MeterSpeedMed, CommandId::SetMeterSpeedMed},
        {kStepLow, FieldId::MeterSpeedLow, CommandId::SetMeterSpeedLow},
    };
    for (const Stored& s : kStored) {
        const std::uint8_t working = workingSpeed(state, s.step);
        // Only speeds that differ from the shadow are queued. MED is compared with MeterSpeedMed
        // even in the schemes that loaded it from McSettingsFlags.
        if (working != shadow(state, s.field)) link::queueWrite(state, s.command, working);
    }
    if (viaScreen(state)) {
        link::raise(state, CommandId::CopyMeterSpeeds);
        // Puts the selection in the shadow too, keeping the dryer's two bits; a selection that
        // names no step leaves the shadow alone.
        if (const auto step = selectedStep(state))
            state.setShadowByte(kControlOffset,
                                static_cast<std::uint8_t>((state.shadowByte(kControlOffset) & kDryerBits) | *step));
    }
    endMeterControl(state);
}

// Leaves the edited request bytes in place; the next opening overwrites the three speeds.
void cancelMeterRollScreen(DryerState& state)
{
    link::raise(state, CommandId::CopyMeterSpeeds3);
    endMeterControl(state);
}

MeterRollView meterRollView(const DryerState& state)
{
    MeterRollView v;
    v.speedAdjust = viaScreen(state);
    const std::uint8_t mode = shadow(state, FieldId::UnloadMode);
    const SpeedScheme scheme = speedScheme(mode);
    const bool automatic = mode & kUnloadAutomatic;
    const std::uint8_t dryingMode = shadow(state, FieldId::DryingMode);
    const auto selection = selectedStep(state);

    // Locked outranks selected for the colour, yet the selected mark is still set. There is no
    // bounds check, so the gauge array must hold the three gauges of the largest branch.
    auto add = [&](std::string_view caption, std::uint8_t step, int value, bool locked = false) {
        const bool selected = selection == step;
        v.gauges[v.gaugeCount++] = {caption, step, value,
                                    locked ? BarColour::Locked : selected ? BarColour::Selected : BarColour::Unselected,
                                    selected};
    };
    const int high = workingSpeed(state, kStepHigh);
    const int med = workingSpeed(state, kStepMed);
    const int low = workingSpeed(state, kStepLow);

    // The automatic cases come first, so the last branch sees Variable and Temp only when
    // automatic is off. A scheme that matches no branch gets no gauges.
    if (scheme == SpeedScheme::Variable && automatic) {
        const bool atNode = shadow(state, FieldId::UnloadAutoManual) == kAutomaticAtNode;
        v.automaticNote = atNode;
        add("AUTOMATIC SPEED", kStepMed, atNode ? shadow(state, FieldId::MeterSpeedMed) : med,
            shadow(state, FieldId::McAutoMinutes) == 0);
        v.modeControls = false;
    } else if (scheme == SpeedScheme::Temp && automatic) {
        v.radio1 = "ON / OFF";
        v.radio2 = "TWO SPEED";
        if (mode & kUnloadOnOff) {
            add("HIGH SPEED", kStepHigh, high);
            v.modeButton = "SELECT TWO SPEED OPERATION";
            v.radio1Checked = true;
        } else {
            add("LOW SP", kStepLow, low);
            add("HIGH SP", kStepHigh, high);
            v.modeButton = "SELECT\nON / OFF\nOPERATION";
            v.radio2Checked = true;
        }
    } else if (scheme == SpeedScheme::ThreeSpeed) {
        const bool tracking = mode & kUnloadTracking;
        v.modeButton = "15% HI/LOW  TRACKING";
        v.radio1 = "ON";
        v.radio2 = "OFF";
        v.radio1Checked = tracking;
        v.radio2Checked = !tracking;
        const TrackedSpeeds t = trackedSpeeds(static_cast<std::uint8_t>(med));
        // While tracking, LOW and HIGH are worked out from MED for display and locked, so
        // adjusting MED moves all three bars.
        add("LOW SP", kStepLow, tracking ? t.low : low, tracking);
        add("MAIN SP", kStepMed, med);
        add("HIGH SP", kStepHigh, tracking ? t.high : high, tracking);
    } else if (medFromMcSettings(scheme) || (dryingMode & 0x01) || scheme == SpeedScheme::Temp ||
               scheme == SpeedScheme::Variable) {
        // The branch tests bit 0 of the drying mode but the caption needs exactly 1: mode 3 gets
        // in without reading BATCH.
        add(dryingMode == 1                     ? "BATCH"
            : scheme == SpeedScheme::FiveSpeed ? "5 SPEED MED"
                                                : "MANUAL SPEED",
            kStepMed, med);
        v.modeControls = false;
    }
    return v;
}

// Three units of height per percent, clamped first: 50 gives 150.
int barHeight(int percent) { return std::clamp(percent, 0, kMaxSpeedPercent) * 3; }

std::array<char, 16> gaugeValueText(int percent)
{
    std::array<char, 16> text {};
    // Shows ten times the percentage, padded to three places: 5 reads " 50" and 85 reads "850".
    // Longer numbers widen the text and still fit the buffer.
    std::snprintf(text.data(), text.size(), "%3d", percent * 10);
    return text;
}

}  // namespace pelarin::status
