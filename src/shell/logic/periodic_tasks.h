#pragma once
// The work of the three periodic timers (PaceTimer 175 ms, SecondTimer 1 s,
// FastTimer 100 ms), in the order the panel does it. Plain logic over the
// dryer state; what it asks of the screens goes through PeriodicPort, and
// the data-log steps through hooks filled by the logging code.

#include "link/dryer_state.h"
#include "link/window_ids.h"
#include "platform/local_time.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace pelarin::shell {

// Buttons whose holding the timers watch.
enum class HeldButton { Dry, HiHeat, LoHeat, Cool, Unload, HistoryExit };

class PeriodicPort {
public:
    virtual ~PeriodicPort() = default;
    virtual void invalidate(link::WindowId window, std::optional<link::Rect> region, bool erase) = 0;
    virtual bool isVisible(link::WindowId window) const = 0;
    virtual bool isHeld(HeldButton button) const = 0;
    // Yes/No question with the question icon. The question runs later, from
    // the event loop (never inside the timer that asks); `answered` gets true
    // on Yes.
    virtual void askYesNo(const std::string& text, const std::string& caption,
                          std::function<void(bool yes)> answered) = 0;
    virtual void setWarningWindowShown(bool shown) = 0;
    // Closes a warning help screen opened from the warning window, if one is open.
    virtual void closeWarningHelpFromWarningWindow() = 0;
    // The next frame of the door animation of an open warning help screen
    // that shows the animated warning; nothing otherwise.
    virtual void stepWarningHelpAnimation() = 0;
    // The first of `ids` held down on `screen`, or -1.
    virtual int heldButtonOf(link::WindowId screen, std::span<const int> ids) const = 0;
    virtual void sendCommand(link::WindowId screen, int id) = 0;
    // Shows or hides a setup-menu button by control id.
    virtual void setButtonVisible(link::WindowId menu, int id, bool visible) = 0;
    // The dryer picture after an animation step: the whole of it, unless the
    // screens know better what moved.
    virtual void repaintDryerPicture() { invalidate(link::WindowId::DryerPic, std::nullopt, true); }
};

// Steps that belong to the data logs and the status chart.
struct LogHooks {
    // The long-term step, the unloading check and the short-term and graph
    // steps, in that order.
    std::function<void(const platform::LocalTime&)> logStep;
    std::function<void()> chartHoldStep;  // lower ChartHoldSeconds
};

class PeriodicTasks {
public:
    static constexpr std::uint32_t kBlinkPhases = 8;
    static constexpr std::uint32_t kHardwareRedrawTicks = 25;
    static constexpr std::uint32_t kRepeatDelayTicks = 5;
    static constexpr std::uint32_t kHistoryHoldSeconds = 5;

    PeriodicTasks(link::DryerState& state, link::LinkState& link, PeriodicPort& port, platform::Clock clock);

    void setPaceStep(std::function<void()> step) { paceStep_ = std::move(step); }
    void setLogHooks(LogHooks hooks) { logHooks_ = std::move(hooks); }

    void paceTick();
    void secondTick();
    void fastTick();

    // Bit 0: the blinking texts are shown; bit 1: the lost-connection animation flag.
    std::uint8_t warningBlinkOn() const { return warningBlinkOn_; }
    bool takeAnimationFlag();
    std::uint32_t blinkPhase() const { return blinkPhase_; }

    // The hardware setup screen was left: the plenum panel is redrawn later.
    void requestHardwareRedraw() { hardwareRedraw_ = true; }
    std::uint32_t historyHoldCountdown() const { return historyHold_; }
    // The shutdown history's EXIT was released: true (and the countdown
    // restarted) when it had been held long enough to clear the history.
    bool takeHistoryClearGesture();

    struct Animation {
        std::array<std::uint32_t, 6> fan {};  // fan/heaters 1 to 6
        std::uint32_t loadAuger = 0;
        std::uint32_t unloadAuger = 0;
        std::uint32_t unloadAugerSlow = 0;
        std::uint32_t meterUp = 0;
        std::uint32_t meterDown = 0;
    };
    const Animation& animation() const { return animation_; }

private:
    void queueClock(const platform::LocalTime& now);
    void updateMenuButtons();
    void batchReloadGestures();
    void warningWindowRule();
    void animate();
    void autoRepeat();
    bool warningActive() const;
    std::uint8_t shadow(std::size_t offset) const { return state_.shadowByte(offset); }

    link::DryerState& state_;
    link::LinkState& link_;
    PeriodicPort& port_;
    platform::Clock clock_;
    std::function<void()> paceStep_;
    LogHooks logHooks_;

    std::uint32_t blinkPhase_ = 0;
    std::uint8_t warningBlinkOn_ = 0;
    bool hardwareRedraw_ = false;
    std::uint32_t hardwareRedrawCount_ = kHardwareRedrawTicks;
    std::array<std::uint32_t, 4> reloadHold_ {1, 1, 1, 1};  // DRY/HI HEAT, LO HEAT, COOL, UNLOAD
    std::array<bool, 4> reloadAsking_ {};                  // a reload question of that timer is open
    std::array<std::uint32_t, 3> repeatDelay_ {};
    std::uint32_t historyHold_ = kHistoryHoldSeconds;
    std::uint32_t fastTicks_ = 0;
    Animation animation_;
};

}  // namespace pelarin::shell
