// The link against the real dryer-sim over a pseudo-terminal: the panel's
// DisplayLink runs its cycles here in the test thread, about as often as the
// pace timer would release them, and the simulator answers them.

#include "../link/recording_handover.h"
#include "child_process.h"
#include "link/command_table.h"
#include "link/display_link.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

using namespace pelarin::link;
using namespace std::chrono_literals;
using pelarin::test::ChildProcess;
using pelarin::test::TempDir;

namespace {

class LinkWithSimulator : public ::testing::Test {
protected:
    TempDir dir;
    std::string pty = (dir / "dryer.pty").string();
    ChildProcess sim {"dryer-sim", {"--link", pty, "--no-pacing", "--seed", "5"}};
    DryerState state;
    LinkState linkState;
    test::RecordingHandover handover;
    StatusRefresh refresh {state, handover};
    RecordBuilder builder {state};
    DisplayLink link {linkState, refresh, builder};

    void SetUp() override
    {
        ASSERT_TRUE(sim.waitForLine("listening on", 10s)) << sim.output();
        ASSERT_TRUE(link.openPortOnly(pty));
        // Generous on a loaded machine: the first frames only need to arrive.
        ASSERT_TRUE(cyclesUntil([&] { return readField(state.shadow, FieldId::PlenumSetpoint1) == 200; }));
    }

    // One link cycle, then time for the simulator's answer to arrive whole.
    void cycle()
    {
        link.runCycle();
        std::this_thread::sleep_for(120ms);
    }
    template <typename Done>
    bool cyclesUntil(Done done, int limit = 60)
    {
        for (int i = 0; i < limit; ++i) {
            cycle();
            if (done()) return true;
        }
        return false;
    }

    // Sends a scenario command and returns its reply line.
    std::string ask(const std::string& command, const std::string& reply)
    {
        const std::size_t seen = sim.output().size();
        sim.writeStdin(command + "\n");
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            const std::string out = sim.output();
            const std::size_t at = out.find(reply, seen);
            if (at != std::string::npos) return out.substr(at, out.find('\n', at) - at);
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "no reply to " << command << ": " << sim.output().substr(seen);
        return {};
    }
    // Records starting at `offset` the simulator has applied and refused.
    std::pair<int, int> records(int offset)
    {
        std::istringstream in(ask("records " + std::to_string(offset), "ok records"));
        std::string ok, word;
        int at = 0, applied = 0, refused = 0;
        in >> ok >> word >> at >> word >> applied >> word >> refused;
        return {applied, refused};
    }
};

}  // namespace

TEST_F(LinkWithSimulator, AQueuedValueIsSentEveryCycleUntilTheDryerEchoesIt)
{
    ask("refuse 69", "ok refusing");
    ASSERT_TRUE(queueWrite(state, CommandId::SetPlenumSetpoint1, 230));

    for (int n = 1; n <= 3; ++n) {
        cycle();
        EXPECT_EQ(records(69), (std::pair {0, n})) << "cycle " << n;
        EXPECT_TRUE(isPending(state, CommandId::SetPlenumSetpoint1));
    }
    EXPECT_EQ(readField(state.shadow, FieldId::PlenumSetpoint1), 200);

    ask("accept 69", "ok accepting");
    ASSERT_TRUE(cyclesUntil([&] { return !isPending(state, CommandId::SetPlenumSetpoint1); }));
    EXPECT_EQ(readField(state.shadow, FieldId::PlenumSetpoint1), 230);
    EXPECT_EQ(ask("get PlenumSetpoint1", "ok PlenumSetpoint1"), "ok PlenumSetpoint1 230");
    const auto sent = records(69);
    EXPECT_GE(sent.first, 1);
    for (int n = 0; n < 3; ++n) cycle();
    EXPECT_EQ(records(69), sent);
}

TEST_F(LinkWithSimulator, BushelCounterResetRunsToTheEnd)
{
    ASSERT_GT(readField(state.shadow, FieldId::TotalBushels), 0);
    ASSERT_TRUE(queueWrite(state, CommandId::SetMeterCommandBits, 0x08));
    ASSERT_TRUE(cyclesUntil([&] {
        return !isPending(state, CommandId::SetMeterCommandBits) && (state.requestByte(238) & 0x08) == 0;
    }));
    EXPECT_EQ(readField(state.shadow, FieldId::MeterCommandBits), 0);
    // Counting again from zero.
    EXPECT_LT(readValue(state.shadow, FieldId::TotalBushels), 50.0);
}

TEST_F(LinkWithSimulator, ShutdownWarningKnobAndDipswitchReachTheScreens)
{
    ask("warn 14 5", "ok warning");
    ask("knob", "ok knob");
    ask("defaults on", "ok defaults");
    ASSERT_TRUE(cyclesUntil([&] { return !handover.shutdowns.empty() && state.panel.meterScreenRequest.load() == 1; }));
    EXPECT_EQ(handover.shutdowns, (std::vector<std::pair<int, int>> {{14, 5}}));
    EXPECT_EQ(state.panel.defaultsSwitchRequest.load(), 1);
    // The dryer stopped: the cool-down runs.
    ASSERT_TRUE(cyclesUntil([&] { return (readField(state.shadow, FieldId::DryerModeFlags) & 0x42) == 0x02; }));
}
