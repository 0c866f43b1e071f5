/*
 * Does the panel's recurring work on three ticks that the owner must call: paceTick(),
 * secondTick() and fastTick(). Dryer state is read from the shadow table, screens and held buttons
 * are reached through the port, and changes for the dryer are queued as commands. Gestures are
 * measured by counters that run down while a button is held and are set again on release. The
 * warning blink and animation flags share one variable, with a bit each.
 */
#include "shell/logic/periodic_tasks.h"

#include "link/command_table.h"
#include "link/field_table.h"

#include <cstdio>

namespace pelarin::shell {

using link::CommandId;
using link::FieldId;
using link::WindowId;

namespace {

constexpr link::Rect kLostBarStrip {105, 65, 260, 75};

// Setup-menu buttons shown by the dryer's switches.
constexpr int kDryerModelButton = 36982;
constexpr int kSamplerCycleRateButton = 37010;
constexpr int kMeterRollReverseButton = 36991;
constexpr int kBurnerModeButton = 34867;

// Each question must take two integers, minutes and then seconds. An entry's index is also its
// slot in reloadHold_ and reloadAsking_.
struct ReloadGesture {
    HeldButton button;
    const char* question;
    FieldId preset;
    CommandId reload;
};

// In the order the gestures are checked; DRY's slot also serves HI HEAT.
constexpr std::array<ReloadGesture, 4> kReloads {{
    {HeldButton::Dry, "Reload DRY TIMER with %d minutes and %02d seconds?", FieldId::DryTimerPreset, CommandId::ReloadDryTimer},
    {HeldButton::LoHeat, "Reload LO-HEAT DRY TIMER with %d minutes and %02d seconds?", FieldId::LoHeatTimerPreset,
     CommandId::ReloadLoHeatTimer},
    {HeldButton::Cool, "Reload COOL TIMER with %d minutes and %02d seconds?", FieldId::CoolTimerPreset,
     CommandId::ReloadCoolTimer},
    {HeldButton::Unload, "Reload UNLOAD TIMER with %d minutes and %02d seconds?", FieldId::UnloadTimerPreset,
     CommandId::ReloadUnloadTimer},
}};
// HI HEAT changes only the wording; the preset and the reload command are those of the DRY entry.
constexpr const char* kHiHeatQuestion = "Reload HI-HEAT DRY TIMER with %d minutes and %02d seconds?";

struct RepeatScreen {
    WindowId screen;
    std::array<int, 8> buttons;
    // How many entries of buttons are real. The rest are zero and must not be passed on as ids.
    std::size_t count;
};

constexpr std::array<RepeatScreen, 3> kRepeatScreens {{
    {WindowId::MoistureCalibration, {1149, 1150, 1045, 1046, 1154, 1155, 1047, 1048}, 8},
    {WindowId::MeterRollSpeed, {1047, 1046}, 2},
    {WindowId::UnloadBushelsSetup, {1171, 1172}, 2},
}};

// Both wrap over 0 to limit inclusive: with limit 2, stepUp goes 0, 1, 2, 0 and stepDown goes 0,
// 2, 1, 0.
std::uint32_t stepUp(std::uint32_t v, std::uint32_t limit) { return v >= limit ? 0 : v + 1; }
std::uint32_t stepDown(std::uint32_t v, std::uint32_t limit) { return v == 0 ? limit : v - 1; }

}  // namespace

PeriodicTasks::PeriodicTasks(link::DryerState& state, link::LinkState& link, PeriodicPort& port, platform::Clock clock)
    : state_(state), link_(link), port_(port), clock_(std::move(clock))
{
}

bool PeriodicTasks::warningActive() const
{
    return shadow(link::fieldInfo(FieldId::ShutdownNodeId).offset) != 0 ||
           shadow(link::fieldInfo(FieldId::ShutdownWarningId).offset) != 0;
}

// Reading clears bit 0x02, so one setting is reported once; the blink bit 0x01 is left alone.
bool PeriodicTasks::takeAnimationFlag()
{
    const bool set = warningBlinkOn_ & 0x02;
    warningBlinkOn_ &= ~0x02;
    return set;
}

bool PeriodicTasks::takeHistoryClearGesture()
{
    // Zero means HistoryExit was held long enough. The count is set again at once, so a continued
    // hold has to run the full time before it reports again.
    if (historyHold_ != 0) return false;
    historyHold_ = kHistoryHoldSeconds;
    return true;
}

void PeriodicTasks::paceTick()
{
    port_.invalidate(WindowId::DryerRightStatusBar, std::nullopt, false);

    blinkPhase_ = (blinkPhase_ + 1) % kBlinkPhases;
    if (blinkPhase_ == 0 || blinkPhase_ == 3) {
        // The blink bit is clear from phase 0 and set from phase 3 to the end of the cycle. It
        // keeps running without a warning; only the repaint depends on one.
        if (blinkPhase_ == 0) warningBlinkOn_ &= ~0x01;
        else warningBlinkOn_ |= 0x01;
        if (warningActive()) port_.invalidate(WindowId::Warning, std::nullopt, true);
    }

    if (paceStep_) paceStep_();

    if (hardwareRedraw_) {
        // A count of 2 passes two ticks and redraws on the third. The count is then restored for
        // the next request.
        if (hardwareRedrawCount_ > 0) {
            --hardwareRedrawCount_;
        } else {
            hardwareRedraw_ = false;
            hardwareRedrawCount_ = kHardwareRedrawTicks;
            port_.invalidate(WindowId::CustomView, std::nullopt, true);
        }
    }
}

void PeriodicTasks::queueClock(const platform::LocalTime& now)
{
    // The byte order is part of the command: minute, hour, day, month, then the year within its
    // century, so 2031 is sent as 31.
    const std::array<std::uint8_t, 5> bytes {
        static_cast<std::uint8_t>(now.minute), static_cast<std::uint8_t>(now.hour), static_cast<std::uint8_t>(now.day),
        static_cast<std::uint8_t>(now.month), static_cast<std::uint8_t>(now.year % 100)};
    link::queueBytes(state_, CommandId::SetClock, bytes);
}

void PeriodicTasks::secondTick()
{
    // Read once, so the clock sent to the dryer and the log step use the same time.
    const platform::LocalTime now = clock_();
    queueClock(now);
    state_.panel.secondTick();
    link_.secondTick();

    if (logHooks_.logStep) logHooks_.logStep(now);
    if (logHooks_.chartHoldStep) logHooks_.chartHoldStep();

    updateMenuButtons();

    if (port_.isVisible(WindowId::ShutdownHistory)) {
        if (port_.isHeld(HeldButton::HistoryExit)) {
            // Stops at 0 and waits there for takeHistoryClearGesture(). If the button is found
            // released first, the count is set again and the gesture is lost.
            if (historyHold_ > 0) --historyHold_;
        } else {
            historyHold_ = kHistoryHoldSeconds;
        }
    }

    if (port_.isVisible(WindowId::BatchDrying)) batchReloadGestures();
}

void PeriodicTasks::updateMenuButtons()
{
    const std::uint8_t switches = shadow(link::fieldInfo(FieldId::PanelSwitches2).offset);
    const std::uint8_t sampler = shadow(link::fieldInfo(FieldId::SamplerSettings).offset);
    const std::uint8_t dryerType = shadow(link::fieldInfo(FieldId::DryerTypeFlags).offset);
    port_.setButtonVisible(WindowId::ExtendedSetupSelection, kDryerModelButton, switches & 0x04);
    port_.setButtonVisible(WindowId::ExtendedSetupSelection, kSamplerCycleRateButton, sampler & 0x80);
    // Needs the switch bit set and dryer type bit 0x20 clear. That same type bit hides the burner
    // mode button below.
    port_.setButtonVisible(WindowId::ExtendedSetupSelection, kMeterRollReverseButton,
                           (switches & 0x02) && !(dryerType & 0x20));
    port_.setButtonVisible(WindowId::SetupSelection, kBurnerModeButton, !(dryerType & 0x20));
    if (port_.isVisible(WindowId::SystemInformation)) port_.invalidate(WindowId::SystemInformation, std::nullopt, true);
}

void PeriodicTasks::batchReloadGestures()
{
    for (std::size_t i = 0; i < kReloads.size(); ++i) {
        const ReloadGesture& g = kReloads[i];
        const bool dryHeld = port_.isHeld(HeldButton::Dry);
        // Slot 0 accepts either button. If both are held, dryHeld selects the DRY wording.
        const bool held = i == 0 ? dryHeld || port_.isHeld(HeldButton::HiHeat) : port_.isHeld(g.button);
        if (!held) {
            reloadHold_[i] = 1;
            continue;
        }
        // With the count at 1, the first second that finds the button held only lowers it to 0,
        // and the second one asks. A short press seen on one tick therefore does nothing.
        if (reloadHold_[i] > 0) {
            --reloadHold_[i];
            continue;
        }
        reloadHold_[i] = 1;  // set before asking: no second question while this one is open
        // A button still held under an open question keeps counting but cannot open a second one
        // for the same timer. Other timers have their own flag.
        if (reloadAsking_[i]) continue;
        reloadAsking_[i] = true;
        // Read once and captured, so Yes sends the time the question quoted even if the shadow
        // changes meanwhile. A preset of 605 reads as 10 minutes and 05 seconds.
        const auto preset = static_cast<int>(link::readField(state_.shadow, g.preset));
        char text[96];
        std::snprintf(text, sizeof text, i == 0 && !dryHeld ? kHiHeatQuestion : g.question, preset / 60, preset % 60);
        // The answer may arrive after this method has returned, so the callback copies what it
        // needs. It also uses this, so the object must outlive an open question.
        port_.askYesNo(text, "RELOAD TIMER REQUEST", [this, i, reload = g.reload, preset](bool yes) {
            reloadAsking_[i] = false;
            if (yes) link::queueWrite(state_, reload, preset);
        });
    }
}

void PeriodicTasks::warningWindowRule()
{
    // A lost link keeps the window up even when no warning is active. On the way out, the help
    // opened from the window is closed before the window is hidden.
    if (!warningActive() && !link_.isLost()) {
        port_.closeWarningHelpFromWarningWindow();
        port_.setWarningWindowShown(false);
        return;
    }
    port_.setWarningWindowShown(true);
}

void PeriodicTasks::animate()
{
    for (int n = 1; n <= 6; ++n) {
        // Ids run downwards from BurnerState1: n = 2 reads the id one below it and n = 6 the id
        // five below. This relies on those enumerators staying consecutive.
        const FieldId burner = static_cast<FieldId>(static_cast<int>(FieldId::BurnerState1) + 1 - n);
        if (shadow(link::fieldInfo(burner).offset) & 0x01)
            animation_.fan[static_cast<std::size_t>(n - 1)] = stepUp(animation_.fan[static_cast<std::size_t>(n - 1)], 2);
    }
    const std::uint8_t flags = shadow(link::fieldInfo(FieldId::LoadUnloadFlags).offset);
    const std::uint8_t flags2 = shadow(link::fieldInfo(FieldId::LoadUnloadFlags2).offset);
    // This bit is inverted: the load auger moves while 0x80 is clear.
    if (!(flags & 0x80)) animation_.loadAuger = stepDown(animation_.loadAuger, 2);
    if ((flags2 & 0x01) || (flags & 0x40)) {
        animation_.unloadAuger = stepUp(animation_.unloadAuger, 2);
        if (fastTicks_ % 5 == 0) animation_.unloadAugerSlow = stepUp(animation_.unloadAugerSlow, 2);
    }
    const std::uint8_t motor = shadow(link::fieldInfo(FieldId::MotorFlags).offset);
    // Bit 0x08 lets the meter rolls move, on every third fast tick, and 0x04 gives the direction.
    // The two counters always step in opposite directions: from 0 and 0, one goes to 1 and the
    // other to 2.
    if (fastTicks_ % 3 == 0 && (motor & 0x08)) {
        if (motor & 0x04) {
            animation_.meterUp = stepUp(animation_.meterUp, 2);
            animation_.meterDown = stepDown(animation_.meterDown, 2);
        } else {
            animation_.meterUp = stepDown(animation_.meterUp, 2);
            animation_.meterDown = stepUp(animation_.meterDown, 2);
        }
    }
    port_.repaintDryerPicture();
}

void PeriodicTasks::autoRepeat()
{
    for (std::size_t i = 0; i < kRepeatScreens.size(); ++i) {
        const RepeatScreen& s = kRepeatScreens[i];
        if (!port_.isVisible(s.screen)) continue;
        const int held = port_.heldButtonOf(s.screen, std::span<const int>(s.buttons.data(), s.count));
        if (held < 0) {
            // No button held sets the full delay again, so each new press waits before it repeats.
            repeatDelay_[i] = kRepeatDelayTicks;
            continue;
        }
        if (repeatDelay_[i] > 0) --repeatDelay_[i];
        // The count stays at 0 during the hold, so the command is sent on every fast tick from
        // then on. With a delay of 3, the third held tick sends the first one.
        if (repeatDelay_[i] == 0) port_.sendCommand(s.screen, held);
    }
}

void PeriodicTasks::fastTick()
{
    // Counted before the work below, so every modulo test within one tick sees the same number.
    ++fastTicks_;
    warningWindowRule();
    // The help screen's animation follows the warning it shows, whether it was
    // opened from this window or from the history.
    port_.stepWarningHelpAnimation();
    if (fastTicks_ % 3 == 0) {
        // Sets the flag that takeAnimationFlag() consumes, then repaints just the strip rather
        // than the whole warning window.
        warningBlinkOn_ |= 0x02;
        port_.invalidate(WindowId::Warning, kLostBarStrip, false);
    }
    animate();
    autoRepeat();
}

}  // namespace pelarin::shell
