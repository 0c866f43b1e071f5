/*
 * Turns the dryer's raw status fields into one message, and that message into a scene.
 * readStatusLineInputs copies the fields into a plain struct, chooseStatusLine tests its rules
 * against that struct alone, and statusLineScene places the result or leaves the scene empty. The
 * rules are a chain of early returns, so their order is their priority and moving one changes what
 * the display says. Nothing is kept between calls; the blink phase comes from the caller.
 */
#include "status/logic/status_line.h"

#include "status/logic/shadow_values.h"
#include "status/logic/text_format.h"

#include <algorithm>

namespace pelarin::status {

using link::FieldId;

namespace {

// Both in seconds: with a cycle of 3600 and a warning of 180, the centering message can appear
// once the counter passes 3420.
constexpr int kCenteringCycle = 3600;
constexpr int kCenteringWarning = 180;
constexpr int kLearningBlinkMinutes = 5;

constexpr std::uint8_t kAirSwitchDisabled = 0x20;  // AirSwitchStatus
constexpr std::uint8_t kStarted = 0x40;            // DryerModeFlags
constexpr std::uint8_t kAutoCentering = 0x80;      // CenterAdjustMode
constexpr std::uint8_t kTempHold = 0x08;           // CenterAdjustMode
constexpr std::uint8_t kLearningDisplay = 0x04;    // MoistureControlType
constexpr std::uint8_t kLearningApplies = 0x08;    // LoadUnloadFlags
constexpr std::uint8_t kNotLoading = 0xA0;         // LoadUnloadFlags, both bits
constexpr std::uint8_t kUnloading = 0x40;          // LoadUnloadFlags
constexpr std::uint8_t kUnloading2 = 0x01;         // LoadUnloadFlags2
constexpr std::uint8_t kTimerRunning = 0x01;       // LoadStatusFlags, UnloadStatusFlags
constexpr std::uint8_t kUnloadHold = 0x01;         // DryingCriteriaFlags
constexpr std::uint8_t kDualPlenum = 0x02;         // DryingCriteriaFlags
constexpr std::uint8_t kUpperSetpoint = 0x10;      // BurnerFlags1

// The defaults are the usual case, steady and in kStatusFont; the learning rule alone passes
// another font.
StatusLineMessage message(StatusRule rule, std::string text, std::uint32_t colour, bool blinks = false,
                          Font font = kStatusFont)
{
    return {rule, std::move(text), colour, font, blinks};
}

}  // namespace

StatusLineInputs readStatusLineInputs(const link::DryerState& state)
{
    // The unit flag is not part of the snapshot, so it is loaded on its own beside it.
    return readStatusLineInputs(state.snapshot(), metricUnits(state));
}

StatusLineInputs readStatusLineInputs(const link::ShadowSnapshot& s, bool metric)
{
    StatusLineInputs in;
    in.airSwitchStatus = byteOf(s, FieldId::AirSwitchStatus);
    in.centerAdjustSeconds = wordOf(s, FieldId::CenterAdjustSeconds);
    in.dryerModeFlags = byteOf(s, FieldId::DryerModeFlags);
    in.centerAdjustMode = byteOf(s, FieldId::CenterAdjustMode);
    in.unloadMode = byteOf(s, FieldId::UnloadMode);
    in.mcAutoMinutes = byteOf(s, FieldId::McAutoMinutes);
    in.moistureControlType = byteOf(s, FieldId::MoistureControlType);
    in.loadUnloadFlags = byteOf(s, FieldId::LoadUnloadFlags);
    in.loadUnloadFlags2 = byteOf(s, FieldId::LoadUnloadFlags2);
    in.loadTimerSeconds = static_cast<int>(link::readField(s, FieldId::LoadTimer));
    in.outOfGrainPresetSeconds = static_cast<int>(link::readField(s, FieldId::OutOfGrainPreset));
    in.loadStatusFlags = byteOf(s, FieldId::LoadStatusFlags);
    // The delay is kept as two bytes, minutes at the field's offset and seconds right after,
    // because the message prints them as they come.
    const std::size_t unloadDelay = link::fieldInfo(FieldId::UnloadDelay).offset;
    in.unloadDelayMin = s.byte(unloadDelay);
    in.unloadDelaySec = s.byte(unloadDelay + 1);
    in.unloadStatusFlags = byteOf(s, FieldId::UnloadStatusFlags);
    in.grainTempSelect = byteOf(s, FieldId::GrainTempSelect);
    in.grainTempA = temperatureOf(s, FieldId::GrainTempA);
    in.grainTempB = temperatureOf(s, FieldId::GrainTempB);
    in.grainTempC = temperatureOf(s, FieldId::GrainTempC);
    in.grainTempSetpoint = temperatureOf(s, FieldId::GrainTempSetpoint);
    in.upperSetpoint = temperatureOf(s, FieldId::UpperSetpoint);
    in.lowerSetpoint = temperatureOf(s, FieldId::LowerSetpoint);
    in.dryingCriteriaFlags = byteOf(s, FieldId::DryingCriteriaFlags);
    in.burnerFlags1 = byteOf(s, FieldId::BurnerFlags1);
    in.dryingMode = byteOf(s, FieldId::DryingMode);
    in.dryerRunState = byteOf(s, FieldId::DryerRunState);
    in.metric = metric;
    return in;
}

int centeringSecondsLeft(std::uint16_t centeringCounter)
{
    // A counter of 3500 leaves 100 seconds; one of 3700 would give -100 and is held at 0.
    return std::max(0, kCenteringCycle - static_cast<int>(centeringCounter));
}

int holdDifference(const StatusLineInputs& in)
{
    int setpoint = in.grainTempSetpoint;
    int temperature = 0;
    switch (in.grainTempSelect) {
    case 0:
        // The dual-plenum choice applies to sensor A only: the burner flag then picks the upper or
        // lower setpoint in place of the grain setpoint.
        if (in.dryingCriteriaFlags & kDualPlenum)
            setpoint = (in.burnerFlags1 & kUpperSetpoint) ? in.upperSetpoint : in.lowerSetpoint;
        temperature = in.grainTempA;
        break;
    case 1: temperature = in.grainTempB; break;
    // 2, and any value the dryer should not send: sensor C, as the dryer picture reads it.
    default: temperature = in.grainTempC; break;
    }
    // Grain above its setpoint is no hold distance.
    const int difference = std::max(0, setpoint - temperature);
    // A difference carries no 32-degree offset, so FahrenheitToCelsius must not be used here: 18
    // degrees F apart is 10 degrees C apart. Fractions are cut, so 10 F gives 5 C.
    return in.metric ? difference * 5 / 9 : difference;
}

std::uint32_t fillColour(int loadTimerSeconds, int presetSeconds)
{
    // In floating point as the dryer's figures are: a preset of 0 with time
    // on the timer is an infinite share (green), both 0 no share at all (red).
    const double share = static_cast<double>(loadTimerSeconds) / static_cast<double>(presetSeconds);
    // Both limits are exclusive: of a 600-second preset, 301 is green, 300 already yellow and 150
    // already red.
    if (share > 0.5) return kStatusGreen;
    if (share > 0.25) return kStatusYellow;
    return kStatusRed;
}

StatusLineMessage chooseStatusLine(const StatusLineInputs& in)
{
    // The scheme is the low three bits; the higher bits of the byte must not reach the comparisons
    // below.
    const int scheme = in.unloadMode & 0x07;
    const bool started = (in.dryerModeFlags & kStarted) != 0;

    if (in.airSwitchStatus & kAirSwitchDisabled)
        return message(StatusRule::AirSwitchDisabled, "** AIRSWITCH DISABLED **", kStatusRed, true);

    const int left = centeringSecondsLeft(in.centerAdjustSeconds);
    // Once the counter has reached the cycle's end, the message stays at [00:00] for as long as
    // the other conditions hold.
    if (left < kCenteringWarning && started && (in.centerAdjustMode & kAutoCentering) && (scheme == 4 || scheme == 5))
        return message(StatusRule::CenterAdjust, format("CENTER ADJ... [%02d:%02d]", left / 60, left % 60), kStatusRed, true);

    if (in.mcAutoMinutes > 0 && (in.moistureControlType & kLearningDisplay) && (in.loadUnloadFlags & kLearningApplies) &&
        scheme == 3) {
        // The last five minutes blink in dark red; at 6 the text is still steady and lime. A count
        // of 0 never gets here, so the rules below take over.
        const bool ending = in.mcAutoMinutes <= kLearningBlinkMinutes;
        return message(StatusRule::LearningPeriod, format("M/C AUTO MODE: %d Minutes", in.mcAutoMinutes),
                       ending ? kStatusDarkRed : kStatusLime, ending, kLearningFont);
    }

    // The minus sign is part of the text, which works only because holdDifference is never
    // negative; grain at or above its setpoint reads "- 0".
    if ((in.centerAdjustMode & kTempHold) && started)
        return message(StatusRule::TempHold,
                       format("TEMP HOLD... [- %d \u00B0%c]", holdDifference(in), in.metric ? 'C' : 'F'), kStatusGreen);

    // Compared with the whole mask, not tested for non-zero: loading is over only when both bits
    // are set, so 0x80 alone still shows LOADING. While it does, a set unloading bit goes unseen.
    if ((in.loadUnloadFlags & kNotLoading) != kNotLoading) {
        const std::uint32_t colour = fillColour(in.loadTimerSeconds, in.outOfGrainPresetSeconds);
        if (!(in.loadStatusFlags & kTimerRunning)) return message(StatusRule::Loading, "LOADING...", colour);
        // A timer run past its setting shows no time left, not a negative time.
        const int elapsed = std::max(0, in.outOfGrainPresetSeconds - in.loadTimerSeconds);
        // With a preset of 600 and 425 on the timer, the text shows 175 seconds as 2:55, in green
        // since 425/600 is above a half.
        return message(StatusRule::Loading, format("LOADING...  %d:%02d", elapsed / 60, elapsed % 60), colour);
    }

    // Unloading is signalled by a bit in either of two flag bytes, and one of them is enough.
    if ((in.loadUnloadFlags2 & kUnloading2) || (in.loadUnloadFlags & kUnloading)) {
        if (!(in.unloadStatusFlags & kTimerRunning)) return message(StatusRule::Unloading, "UNLOADING...", kStatusBlue);
        return message(StatusRule::Unloading, format("UNLOADING...  %d:%02d", in.unloadDelayMin, in.unloadDelaySec),
                       kStatusBlue);
    }

    if (started) {
        // A hold needs both the flag and drying mode 1; in another mode the flag is ignored and
        // the dryer reads as started.
        if ((in.dryingCriteriaFlags & kUnloadHold) && in.dryingMode == 1)
            return message(StatusRule::Started, "UNLOAD HOLD", kStatusRed);
        return message(StatusRule::Started, "DRYER STARTED", kStatusGreen);
    }
    // Reached only when the started bit is clear. The low two bits must equal 1: 0x05 is cooling
    // down, 0x03 is stopped.
    if ((in.dryerRunState & 0x03) == 1) return message(StatusRule::Stopped, "DRYER COOLING DOWN", kStatusBlue);
    return message(StatusRule::Stopped, "DRYER STOPPED", kStatusRed);
}

Scene statusLineScene(const StatusLineMessage& m, bool blinkOn)
{
    Scene scene;
    // The empty scene is what erases the text: compared with the lit scene, the missing item makes
    // its box a changed area.
    if (m.blinks && !blinkOn) return scene;
    scene.text(kStatusTextBox, m.text, m.colour, m.font, kHCenter | kTop);
    return scene;
}

}  // namespace pelarin::status
