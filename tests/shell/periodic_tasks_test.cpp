/*
 * Drives PeriodicTasks by hand, one tick at a time, and checks what it does to the screen, the
 * request data and its own counters. Inputs go in through the shadow fields, the link state, a
 * fixed clock and the sets of visible windows and held buttons in FakePort; effects come back as
 * the calls FakePort records. There are three independent ticks: paceTick for blinking and
 * redraws, fastTick for button repeat and animation, and secondTick for the clock, countdowns and
 * hold gestures. No real time passes, so a duration in a test is just a number of calls.
 */
#include "link/command_table.h"
#include "link/field_table.h"
#include "shell/logic/periodic_tasks.h"

#include <gtest/gtest.h>
#include <set>

using namespace pelarin;
using namespace pelarin::shell;
using link::CommandId;
using link::FieldId;
using link::WindowId;

namespace {

// One recorded redraw request, kept with its region so a test can tell a partial redraw from
// others of the same window.
struct Invalidation {
    WindowId window;
    std::optional<link::Rect> region;
    bool erase;
};

// Records what the tasks ask of the screen and answers their queries from sets the test fills.
// Nothing is cleared between ticks unless a test does so, so counts add up over a whole test.
class FakePort : public PeriodicPort {
public:
    void invalidate(WindowId w, std::optional<link::Rect> r, bool e) override { invalidated.push_back({w, r, e}); }
    bool isVisible(WindowId w) const override { return visible.count(w) > 0; }
    bool isHeld(HeldButton b) const override { return held.count(b) > 0; }
    // By default the answer is given inside the call, before the tick returns. With holdQuestions
    // the callback is stored instead, which lets a test run further ticks while the question is
    // still open.
    void askYesNo(const std::string& text, const std::string& caption, std::function<void(bool)> answered) override
    {
        questions.push_back(caption + ": " + text);
        if (holdQuestions) open.push_back(std::move(answered));
        else answered(answerYes);
    }
    void setWarningWindowShown(bool shown) override { warningShown = shown; }
    void closeWarningHelpFromWarningWindow() override { ++helpCloses; }
    void stepWarningHelpAnimation() override { ++helpSteps; }
    // Returns the first held id in the order the caller lists them, or -1 when none of them is
    // held on that screen.
    int heldButtonOf(WindowId screen, std::span<const int> ids) const override
    {
        for (int id : ids)
            if (heldIds.count({screen, id})) return id;
        return -1;
    }
    void sendCommand(WindowId screen, int id) override { commands.emplace_back(screen, id); }
    void setButtonVisible(WindowId menu, int id, bool v) override { buttons[{menu, id}] = v; }

    int countOf(WindowId w) const
    {
        int n = 0;
        for (const auto& i : invalidated) n += i.window == w;
        return n;
    }

    std::vector<Invalidation> invalidated;
    std::set<WindowId> visible;
    std::set<HeldButton> held;
    std::set<std::pair<WindowId, int>> heldIds;
    std::vector<std::string> questions;
    bool answerYes = true;
    bool holdQuestions = false;  // questions stay open until answered by the test
    std::vector<std::function<void(bool)>> open;
    // Empty until the first call, so a comparison with false also proves that the window was told
    // to hide.
    std::optional<bool> warningShown;
    int helpCloses = 0;
    int helpSteps = 0;
    std::vector<std::pair<WindowId, int>> commands;
    std::map<std::pair<WindowId, int>, bool> buttons;
};

// The tasks keep references to the members above them, so those must be declared first. The clock
// lambda reads `now` at each call; changing `now` in a test moves the time.
class PeriodicTasksTest : public ::testing::Test {
protected:
    link::DryerState state;
    link::LinkState linkState;
    FakePort port;
    platform::LocalTime now {2026, 12, 16, 3, 14, 25, 30};
    PeriodicTasks tasks {state, linkState, port, [this] { return now; }};

    // Writes to the shadow, where the tasks read the dryer's values; what they queue for sending
    // is looked up in state.request.
    void set(FieldId f, std::int64_t v) { link::writeField(state.shadow, f, v); }
};

}  // namespace

TEST_F(PeriodicTasksTest, BlinkIsOnForFiveTicksAndOffForThree)
{
    std::string pattern;
    for (int tick = 0; tick < 16; ++tick) {
        tasks.paceTick();
        pattern += (tasks.warningBlinkOn() & 1) ? '1' : '0';
    }
    // The eight-tick cycle starts with two ticks off, then five on and one off, and here runs
    // twice. It therefore ends in the off phase, which the count below relies on.
    EXPECT_EQ(pattern, "0011111000111110");
    EXPECT_EQ(port.countOf(WindowId::Warning), 0) << "no warning: the window is not redrawn";
    EXPECT_EQ(port.countOf(WindowId::DryerRightStatusBar), 16);

    set(FieldId::ShutdownWarningId, 3);
    // One more full cycle, now with a warning set: the window is redrawn when the blink changes,
    // on the third and the eighth tick, not on all eight.
    for (int tick = 0; tick < 8; ++tick) tasks.paceTick();
    EXPECT_EQ(port.countOf(WindowId::Warning), 2) << "once on, once off";
}

TEST_F(PeriodicTasksTest, PaceStepRunsEveryTickAndHardwareRedrawComesOnThe26th)
{
    int steps = 0;
    tasks.setPaceStep([&] { ++steps; });
    tasks.requestHardwareRedraw();
    // The request is made before the first tick, and the redraw must be absent after ticks 1 to 25
    // and present after tick 26.
    for (int tick = 1; tick <= 26; ++tick) {
        tasks.paceTick();
        EXPECT_EQ(port.countOf(WindowId::CustomView), tick == 26 ? 1 : 0) << tick;
    }
    EXPECT_EQ(steps, 26);
}

TEST_F(PeriodicTasksTest, EverySecondQueuesTheClockAndLowersTheCountdowns)
{
    state.panel.repeatHoldoff = 2;
    tasks.secondTick();
    const auto offset = link::commandInfo(CommandId::SetClock).offset;
    // Minute, hour, day, month and two-digit year, in the order they lie in the request from the
    // command's offset. The seconds, 30 here, are not among them.
    const std::uint8_t expected[] {25, 14, 16, 12, 26};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.requestByte(offset + i), expected[i]) << i;
    EXPECT_TRUE(link::isPending(state, CommandId::SetClock));
    EXPECT_EQ(state.panel.repeatHoldoff.load(), 1u);
    EXPECT_EQ(linkState.lostCountdown.load(), 9u);
}

TEST_F(PeriodicTasksTest, LogStepsRunEverySecondAfterTheClockAndBeforeTheChartHold)
{
    std::vector<std::string> order;
    // The log hook checks from inside that the clock command is already pending, which proves the
    // order within a single tick.
    tasks.setLogHooks({[&](const platform::LocalTime& t) {
                           order.push_back("log " + std::to_string(t.second));
                           EXPECT_TRUE(link::isPending(state, CommandId::SetClock));
                       },
                       [&] { order.push_back("chart"); }});
    tasks.secondTick();
    now.second = 31;
    tasks.secondTick();
    EXPECT_EQ(order, (std::vector<std::string> {"log 30", "chart", "log 31", "chart"}));
}

TEST_F(PeriodicTasksTest, HoldingCoolForTwoSecondsOffersTheReloadAndYesQueuesIt)
{
    set(FieldId::CoolTimerPreset, 12 * 60 + 5);
    // Both are needed for the offer: the batch window shown and the button held.
    port.visible.insert(WindowId::BatchDrying);
    port.held.insert(HeldButton::Cool);
    tasks.secondTick();
    EXPECT_TRUE(port.questions.empty());
    tasks.secondTick();
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0], "RELOAD TIMER REQUEST: Reload COOL TIMER with 12 minutes and 05 seconds?");
    EXPECT_TRUE(link::isPending(state, CommandId::ReloadCoolTimer));
    // The preset is copied into the request as seconds, 12 * 60 + 5 = 725, and the question shows
    // the same value split up with the seconds padded to two digits.
    EXPECT_EQ(link::readField(state.request, FieldId::CoolTimer), 12 * 60 + 5);
    tasks.secondTick();
    tasks.secondTick();
    EXPECT_EQ(port.questions.size(), 2u) << "asked again every two seconds while held";
}

TEST_F(PeriodicTasksTest, NoSecondReloadQuestionWhileTheFirstIsOpen)
{
    set(FieldId::CoolTimerPreset, 300);
    port.visible.insert(WindowId::BatchDrying);
    port.held.insert(HeldButton::Cool);
    port.holdQuestions = true;
    // Eight seconds would bring four questions if each were answered at once; an unanswered one
    // blocks the others.
    for (int s = 0; s < 8; ++s) tasks.secondTick();
    ASSERT_EQ(port.questions.size(), 1u) << "the open question is not asked again while the button stays held";
    EXPECT_FALSE(link::isPending(state, CommandId::ReloadCoolTimer));
    port.open.front()(true);
    EXPECT_TRUE(link::isPending(state, CommandId::ReloadCoolTimer)) << "the answer acts when it comes";
    tasks.secondTick();
    tasks.secondTick();
    EXPECT_EQ(port.questions.size(), 2u) << "offered again once answered and still held";
}

TEST_F(PeriodicTasksTest, ReleasingEarlyOrAnsweringNoReloadsNothing)
{
    port.visible.insert(WindowId::BatchDrying);
    port.held.insert(HeldButton::Cool);
    tasks.secondTick();
    // A second without the button resets the hold. The button is down in seconds one and three,
    // two in all, but never two in a row, so nothing is asked.
    port.held.clear();
    tasks.secondTick();
    port.held.insert(HeldButton::Cool);
    tasks.secondTick();
    EXPECT_TRUE(port.questions.empty());

    // The fourth second completes an unbroken hold of two; the question comes, but No must leave
    // the command unqueued.
    port.answerYes = false;
    tasks.secondTick();
    EXPECT_EQ(port.questions.size(), 1u);
    EXPECT_FALSE(link::isPending(state, CommandId::ReloadCoolTimer));
}

TEST_F(PeriodicTasksTest, HiHeatAloneAsksTheHiHeatQuestionAndNothingWithoutTheBatchWindow)
{
    set(FieldId::DryTimerPreset, 90);
    port.held.insert(HeldButton::HiHeat);
    tasks.secondTick();
    tasks.secondTick();
    // Two held seconds bring no question here, because the batch window must be visible as well.
    EXPECT_TRUE(port.questions.empty()) << "batch window not shown";
    port.visible.insert(WindowId::BatchDrying);
    tasks.secondTick();
    tasks.secondTick();
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0], "RELOAD TIMER REQUEST: Reload HI-HEAT DRY TIMER with 1 minutes and 30 seconds?");
    EXPECT_TRUE(link::isPending(state, CommandId::ReloadDryTimer));
}

TEST_F(PeriodicTasksTest, HeldButtonsRepeatAfterHalfASecondThenEveryTick)
{
    port.visible.insert(WindowId::MeterRollSpeed);
    // This idle tick loads the repeat delay, so the ticks counted below start from the press. Four
    // then pass silently and the fifth sends the first command.
    tasks.fastTick();  // nothing held: the delay is set
    port.heldIds.insert({WindowId::MeterRollSpeed, 1046});
    std::string sent;
    for (int tick = 1; tick <= 8; ++tick) {
        const auto before = port.commands.size();
        tasks.fastTick();
        sent += port.commands.size() > before ? 'x' : '.';
    }
    EXPECT_EQ(sent, "....xxxx") << "the first repeat 500 ms after the press, then every 100 ms";
    EXPECT_EQ(port.commands.back(), std::make_pair(WindowId::MeterRollSpeed, 1046));
}

TEST_F(PeriodicTasksTest, WarningWindowFollowsTheLinkAndTheWarning)
{
    tasks.fastTick();
    EXPECT_EQ(port.warningShown, false);
    EXPECT_EQ(port.helpCloses, 1);
    // A countdown of zero means the link is lost, which shows the window with no warning set.
    // Afterwards the countdown goes back up and a warning alone must keep it shown.
    linkState.lostCountdown = 0;
    tasks.fastTick();
    EXPECT_EQ(port.warningShown, true);
    linkState.lostCountdown = 10;
    set(FieldId::ShutdownNodeId, 14);
    set(FieldId::ShutdownWarningId, 5);
    tasks.fastTick();
    EXPECT_EQ(port.warningShown, true);
}

TEST_F(PeriodicTasksTest, TheHelpAnimationStepsEveryTickWhateverIsLive)
{
    // The help screen decides whether its warning animates; a help opened
    // from the history animates with no warning live.
    for (int tick = 0; tick < 3; ++tick) tasks.fastTick();
    EXPECT_EQ(port.helpSteps, 3);
    EXPECT_EQ(port.countOf(WindowId::WarningHelp), 0);
}

TEST_F(PeriodicTasksTest, LostConnectionStripEveryThirdTick)
{
    int strips = 0;
    for (int tick = 0; tick < 9; ++tick) {
        // Cleared each round so that a strip is counted in the tick that asked for it and not
        // again later.
        port.invalidated.clear();
        tasks.fastTick();
        for (const auto& i : port.invalidated)
            if (i.window == WindowId::Warning && i.region == link::Rect {105, 65, 260, 75}) ++strips;
    }
    EXPECT_EQ(strips, 3);
    // Taking the flag also clears it, so the second call returns false.
    EXPECT_TRUE(tasks.takeAnimationFlag());
    EXPECT_FALSE(tasks.takeAnimationFlag());
}

TEST_F(PeriodicTasksTest, SetupMenuButtonsFollowTheSwitches)
{
    set(FieldId::PanelSwitches2, 0x06);
    set(FieldId::SamplerSettings, 0x80);
    tasks.secondTick();
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((port.buttons[{WindowId::ExtendedSetupSelection, 36982}]));
    EXPECT_TRUE((port.buttons[{WindowId::ExtendedSetupSelection, 37010}]));
    EXPECT_TRUE((port.buttons[{WindowId::ExtendedSetupSelection, 36991}]));
    EXPECT_TRUE((port.buttons[{WindowId::SetupSelection, 34867}]));
    set(FieldId::DryerTypeFlags, 0x20);
    set(FieldId::PanelSwitches2, 0x00);
    tasks.secondTick();
    // Looking up a missing key would also give false, but these three were true a moment ago, so
    // false here means the tick really hid them.
    EXPECT_FALSE((port.buttons[{WindowId::ExtendedSetupSelection, 36982}]));
    EXPECT_FALSE((port.buttons[{WindowId::ExtendedSetupSelection, 36991}]));
    EXPECT_FALSE((port.buttons[{WindowId::SetupSelection, 34867}]));
}

TEST_F(PeriodicTasksTest, FansAnimateWhileRunning)
{
    set(FieldId::BurnerState1, 0x01);
    set(FieldId::BurnerState6, 0x01);
    std::vector<std::uint32_t> frames;
    for (int i = 0; i < 4; ++i) {
        tasks.fastTick();
        frames.push_back(tasks.animation().fan[0]);
    }
    // A running fan steps through three frames and wraps: 1, 2, 0, 1. BurnerState6 drives index 5
    // in the same way, and a fan whose state is not set stays at frame 0.
    EXPECT_EQ(frames, (std::vector<std::uint32_t> {1, 2, 0, 1}));
    EXPECT_EQ(tasks.animation().fan[5], 1u);
    EXPECT_EQ(tasks.animation().fan[2], 0u);
    EXPECT_EQ(port.countOf(WindowId::DryerPic), 4);
}

TEST_F(PeriodicTasksTest, HoldingTheHistoryExitForFiveSecondsArmsTheClear)
{
    port.held.insert(HeldButton::HistoryExit);
    tasks.secondTick();
    EXPECT_EQ(tasks.historyHoldCountdown(), 5u) << "only while the history screen is shown";
    port.visible.insert(WindowId::ShutdownHistory);
    for (int s = 0; s < 4; ++s) tasks.secondTick();
    EXPECT_EQ(tasks.historyHoldCountdown(), 1u);
    // Asking too early returns false and leaves the countdown alone: it is at 1 and goes on from
    // there.
    EXPECT_FALSE(tasks.takeHistoryClearGesture()) << "released after four seconds: just EXIT";
    tasks.secondTick();
    // One tick more than needed: the unsigned countdown must stop at 0 and not wrap.
    tasks.secondTick();
    EXPECT_EQ(tasks.historyHoldCountdown(), 0u);
    EXPECT_TRUE(tasks.takeHistoryClearGesture());
    // Taking the gesture restarts the countdown at 5, so one long hold does not count twice.
    EXPECT_EQ(tasks.historyHoldCountdown(), 5u);
    EXPECT_FALSE(tasks.takeHistoryClearGesture());

    for (int s = 0; s < 3; ++s) tasks.secondTick();
    port.held.clear();
    tasks.secondTick();
    EXPECT_EQ(tasks.historyHoldCountdown(), 5u) << "letting go starts again";
}
