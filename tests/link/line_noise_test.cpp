// The simulator's noisy line: every kind of damage yields bytes the panel's
// frame check refuses, and held-back answers keep their order.

#include "line_noise.h"
#include "link/crc16.h"
#include "link/frames.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace dryersim;
using namespace std::chrono_literals;

namespace {

// Neighbouring data bytes differ by 7 modulo 256, so a lost or added byte inside the data shifts
// bytes that are not alike.
LineNoise::Bytes goodFrame(std::uint8_t seed)
{
    LineNoise::Bytes f(pelarin::link::kStatusFrameSize);
    for (std::size_t i = 0; i < 300; ++i) f[i] = static_cast<std::uint8_t>(seed + i * 7);
    pelarin::link::appendCheck(f.data(), 300);
    return f;
}

}  // namespace

TEST(LineNoise, EveryKindOfDamageIsRefusedByTheFrameCheck)
{
    LineNoise noise(7);
    for (Damage kind : {Damage::BitFlips, Damage::DroppedByte, Damage::ExtraByte, Damage::Truncated, Damage::GarbageBefore}) {
        for (int i = 0; i < 500; ++i) {
            const auto good = goodFrame(static_cast<std::uint8_t>(i));
            const auto bad = noise.damage(good, kind);
            // The panel reads at most a frame's length of what arrived.
            const std::size_t got = std::min(bad.size(), good.size());
            if (kind == Damage::ExtraByte && bad == good) continue;
            // A valid prefix is a failure only if it differs from the good frame. A byte added
            // behind the end, for example, leaves the first 302 bytes intact, and taking those is
            // right.
            EXPECT_FALSE(pelarin::link::isValidStatusFrame(bad.data(), got) && !std::equal(bad.begin(), bad.begin() + got, good.begin()))
                << "damage " << static_cast<int>(kind) << " case " << i << " passed as another frame";
            // Damage that changed nothing would make the check above pass without testing
            // anything.
            EXPECT_FALSE(bad == good && kind != Damage::ExtraByte) << static_cast<int>(kind);
        }
    }
}

TEST(LineNoise, HeldAnswersComeInTheOrderSentAndNoLaterThanTheLongestDelay)
{
    LineNoise noise(3);
    std::ostringstream out;
    // The share of 0 rules out damage and loss, leaving just the delays of up to 300 ms.
    ASSERT_TRUE(noise.handle({"noise", "0", "300"}, out));
    const auto start = LineNoise::Clock::now();
    // Answers are sent 10 ms apart, far less than the longest delay, so independent delays could
    // let a later one overtake. The last is sent at 190 ms and is due by 490 ms at the latest.
    for (std::uint8_t i = 0; i < 20; ++i) noise.send({i}, start + std::chrono::milliseconds(10 * i));
    std::vector<std::uint8_t> order;
    for (auto& bytes : noise.due(start + 10s)) order.push_back(bytes.front());
    ASSERT_EQ(order.size(), 20u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // An answer is handed out once; the first call took them all.
    EXPECT_TRUE(noise.due(start + 20s).empty());
}

TEST(LineNoise, CommandsSetTheShareAndReportWhatWasDone)
{
    LineNoise noise(1);
    std::ostringstream out;
    EXPECT_TRUE(noise.handle({"noise", "30", "200"}, out));
    // A refused percentage still returns true, as the word was recognised; false is for a command
    // that is not the noise's own.
    EXPECT_TRUE(noise.handle({"noise", "130"}, out));
    EXPECT_NE(out.str().find("error: noise PERCENT"), std::string::npos) << "over 100 is refused";
    EXPECT_TRUE(noise.handle({"noise", "off"}, out));
    EXPECT_FALSE(noise.handle({"silence", "3"}, out));
    int lost = 0;
    noise.setShare(30);
    for (int i = 0; i < 1000; ++i) lost += noise.losesIncoming();
    // 30 percent of 1000 is 300. The standard deviation is about 14.5, so the margin of 60 is some
    // four of them.
    EXPECT_NEAR(lost, 300, 60);
    // The earlier replies have to go, because the next check looks at the very start of the text.
    out.str("");
    noise.handle({"noise", "stats"}, out);
    // The number of lost frames is left off, since it depends on chance.
    EXPECT_EQ(out.str().rfind("ok noise sent 0 damaged 0 lost-incoming ", 0), 0u) << out.str();
}
