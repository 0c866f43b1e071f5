// The panel on a noisy line for two minutes of real time: dryer-sim damages
// 30 % of the frames each way (bit flips, dropped and extra bytes, cut
// frames, garbage between them) and holds answers back up to 200 ms. The link
// is never counted lost while valid frames keep coming, everything the panel
// shows and logs came from a valid frame, and every write reaches the node
// and ends on its echo.

#include "link/command_table.h"
#include "link/field_table.h"
#include "panel_on_sim.h"
#include "platform/file_times.h"
#include "qt_app_fixture.h"
#include "shell/panel_app.h"

#include <QElapsedTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;

namespace {

struct Planted {
    int offset;
    std::vector<std::uint8_t> bytes;
};

// A dryer standing still with fixed values, unloading, long-term logging on.
const Planted kImage[] {
    {189, {0x00, 0x9B, 0x00, 0xC8}},  // MoistureOut 15.5 %, MoistureIn 20.0 %
    {193, {0x03, 0x20, 0x02, 0x58}},  // sensor temperatures 80.0 and 60.0 F
    {184, {0, 0, 0}},
    {93, {0x6E, 0x00}},    // GrainTempA 110 F
    {197, {0x01, 0x2C}},   // MeterRollRpm
    {245, {57}},           // MeterRollSpeedPercent
    {289, {1}},            // long-term logging on
    {171, {0x40}},         // unloading
    {69, {0xB4, 0x00}},    // PlenumSetpoint1 180 F
    {81, {0xAA, 0x00}},    // PlenumTemp1 170 F
    {250, {0x12, 0x34, 0x56}},
};

class NoisyLine : public test::PanelOnSimTest {};

std::vector<std::uint8_t> readAll(const std::filesystem::path& dir)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& f : platform::listInCreationOrder(dir)) {
        std::ifstream in(f.path, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
}

}  // namespace

TEST_F(NoisyLine, TwoMinutesOfDamagedFramesShowNothingFalseAndLoseNoWrite)
{
    startSim({"--plain", "--seed", "11"});
    std::array<std::uint8_t, 300> image {};
    for (const auto& p : kImage) {
        std::string line = "set " + std::to_string(p.offset);
        for (auto b : p.bytes) line += " " + std::to_string(b);
        command(line);
        std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + p.offset);
    }
    startPanel();
    auto& state = app->state();
    auto shadowMatches = [&](std::set<int>& wrong) {
        for (int i = 0; i < 300; ++i) {
            if (i >= 53 && i <= 57) continue;  // the clock the panel writes every second
            if (i == 69 || i == 70) continue;  // the setpoint the test writes, checked below
            if (state.shadowByte(static_cast<std::size_t>(i)) != image[static_cast<std::size_t>(i)]) wrong.insert(i);
        }
        return wrong.empty();
    };
    QElapsedTimer wait;
    wait.start();
    std::set<int> wrong;
    while (!shadowMatches(wrong) && wait.elapsed() < 5000) {
        wrong.clear();
        test::pump(50);
    }
    ASSERT_TRUE(wrong.empty()) << "first frame";

    command("noise 30 200");
    // The setpoints the panel writes, one every six seconds; each must end on its echo.
    std::vector<int> written {180};
    int nextSetpoint = 150;
    std::uint32_t lowestCountdown = link::LinkState::kLostSeconds;
    QElapsedTimer run;
    run.start();
    qint64 lastWrite = 0;
    int samples = 0;
    while (run.elapsed() < 120'000) {
        test::pump(100);
        ++samples;
        lowestCountdown = std::min(lowestCountdown, app->linkState().lostCountdown.load());
        std::set<int> bad;
        if (!shadowMatches(bad)) {
            ADD_FAILURE() << "shown bytes no valid frame carried, first at " << *bad.begin();
            break;
        }
        const auto setpoint = static_cast<int>(link::readField(state.shadow, FieldId::PlenumSetpoint1));
        ASSERT_TRUE(std::find(written.begin(), written.end(), setpoint) != written.end()) << setpoint;
        if (run.elapsed() - lastWrite >= 6000 && !link::isPending(state, link::CommandId::SetPlenumSetpoint1)) {
            ASSERT_EQ(setpoint, written.back()) << "the previous write ended on its echo";
            written.push_back(nextSetpoint++);
            link::queueWrite(state, link::CommandId::SetPlenumSetpoint1, written.back());
            lastWrite = run.elapsed();
        }
    }
    EXPECT_GT(lowestCountdown, 0u) << "never counted lost";
    EXPECT_GE(written.size(), 15u) << "writes went through all along";

    const std::string stats = ask("noise stats");
    command("noise off");
    ASSERT_TRUE([&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && link::isPending(state, link::CommandId::SetPlenumSetpoint1)) test::pump(50);
        return !link::isPending(state, link::CommandId::SetPlenumSetpoint1);
    }()) << "the last write ends on its echo";
    EXPECT_EQ(link::readField(state.shadow, FieldId::PlenumSetpoint1), written.back());
    EXPECT_EQ(simByte(69) | simByte(70) << 8, written.back()) << "the node holds the value";
    std::cout << "line: " << stats << "; writes " << written.size() << "; lowest countdown " << lowestCountdown << "\n";

    // Every logged record carries the planted values (the clock fields aside).
    const std::vector<std::uint8_t> trend {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x00, 57};
    for (const char* folder : {"GraphDataLog", "ShortTermDataLog"}) {
        const auto bytes = readAll(options.disk / folder);
        ASSERT_GE(bytes.size(), 18u) << folder;
        for (std::size_t at = 0; at + 18 <= bytes.size(); at += 18)
            ASSERT_TRUE(std::equal(trend.begin(), trend.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) << folder << " record " << at / 18;
    }
    std::ifstream day(options.disk / "DataLog" / "LongTermDataLog.dat", std::ios::binary);
    const std::vector<std::uint8_t> dayLog((std::istreambuf_iterator<char>(day)), {});
    const std::vector<std::uint8_t> dayExpected {0x00, 0x6E, 0x02, 0x58, 0x00, 0xC8, 0x03, 0x20, 0x00, 0x9B, 0x01, 0x2C};
    ASSERT_GE(dayLog.size(), 16u * 9);
    for (std::size_t at = 0; at + 16 <= dayLog.size(); at += 16)
        ASSERT_TRUE(std::equal(dayExpected.begin(), dayExpected.end(), dayLog.begin() + static_cast<std::ptrdiff_t>(at))) << "day record " << at / 16;
}
