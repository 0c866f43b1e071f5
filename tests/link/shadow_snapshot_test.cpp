// The StatusShadow read whole: a refresh alternating two frames in which
// every byte differs, and readers on other threads that must never see a
// value, or a set of values, that is in neither frame. Run under
// ThreadSanitizer too.

#include "link/field_table.h"
#include "link/status_refresh.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace pelarin::link;

namespace {

// Frame A counts up, frame B is its complement: every byte, so both bytes of
// every multi-byte field, differs between the two.
std::array<FrameImage, 2> twoFrames()
{
    std::array<FrameImage, 2> frames {};
    for (std::size_t i = 0; i < kFrameDataSize; ++i) {
        frames[0][i] = static_cast<std::uint8_t>(i * 7 + 3);
        frames[1][i] = static_cast<std::uint8_t>(~frames[0][i]);
    }
    return frames;
}

// The shadow each frame leaves behind once the two have taken turns (some
// bytes are the refresh's own: 160 to 162 it never writes).
std::array<FrameImage, 2> shadowsAfter(const std::array<FrameImage, 2>& frames)
{
    DryerState state;
    NullHandover handover;
    StatusRefresh refresh(state, handover);
    std::array<FrameImage, 2> shadows {};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t f = 0; f < 2; ++f) {
            refresh.refresh(frames[f].data());
            shadows[f] = state.snapshot().bytes;
        }
    }
    return shadows;
}

}  // namespace

TEST(ShadowSnapshot, SequenceMovesByTwoPerRefreshAndStaysEven)
{
    DryerState state;
    NullHandover handover;
    StatusRefresh refresh(state, handover);
    const auto frames = twoFrames();
    EXPECT_EQ(state.snapshot().sequence, 0u);
    refresh.refresh(frames[0].data());
    EXPECT_EQ(state.shadowSequence(), 2u);
    refresh.refresh(frames[0].data());  // nothing changed: still one refresh's bracket
    const ShadowSnapshot snap = state.snapshot();
    EXPECT_EQ(snap.sequence, 4u);
    EXPECT_EQ(readField(snap, FieldId::PlenumSetpoint1), readField(frames[0].data(), FieldId::PlenumSetpoint1));
    EXPECT_EQ(readShadowField(state, FieldId::MoistureOut), readField(frames[0].data(), FieldId::MoistureOut));
}

TEST(ShadowSnapshot, ReadersNeverSeeAFrameThatWasNotSent)
{
    const auto frames = twoFrames();
    const auto shadows = shadowsAfter(frames);
    for (const FieldInfo& f : kFields) {
        if (f.size < 2 || f.id == FieldId::MeterSpeedValues) continue;
        for (std::size_t i = f.offset; i < f.offset + f.size; ++i)
            ASSERT_NE(shadows[0][i], shadows[1][i]) << f.name << " must differ in every byte";
    }

    DryerState state;
    NullHandover handover;
    StatusRefresh refresh(state, handover);
    refresh.refresh(frames[0].data());
    refresh.refresh(frames[1].data());

    constexpr int kReaders = 2;
    std::atomic<bool> stop {false};
    std::atomic<long> mixed {0};
    std::atomic<long> tornFields {0};
    // Per reader, how often it saw each frame.
    std::array<std::array<std::atomic<long>, 2>, kReaders> seen {};
    auto reader = [&](int r) {
        while (!stop.load(std::memory_order_relaxed)) {
            const ShadowSnapshot snap = state.snapshot();
            const bool isA = snap.bytes == shadows[0];
            const bool isB = snap.bytes == shadows[1];
            if (!isA && !isB) ++mixed;
            else ++seen[r][isA ? 0 : 1];
            // Field by field too, as the screens read them.
            for (const FieldInfo& f : kFields) {
                if (f.size < 2) continue;
                const std::int64_t v = readField(snap, f.id);
                if (v != readField(shadows[0].data(), f.id) && v != readField(shadows[1].data(), f.id)) ++tornFields;
            }
        }
    };
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) readers.emplace_back(reader, r);

    // At least half a second of refreshes, and on until every reader has
    // seen each frame many times (a busy machine may starve a reader).
    auto enoughSeen = [&] {
        for (const auto& s : seen)
            if (s[0].load() < 200 || s[1].load() < 200) return false;
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    long refreshes = 0;
    for (;;) {
        refresh.refresh(frames[refreshes % 2].data());
        ++refreshes;
        // A pause far shorter than the link's 350 ms, so readers get their
        // turns: a writer that never stops would keep every copy retrying.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if ((elapsed > std::chrono::milliseconds(500) && enoughSeen()) || elapsed > std::chrono::seconds(20)) break;
    }
    stop = true;
    for (auto& t : readers) t.join();

    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(tornFields.load(), 0);
    EXPECT_TRUE(enoughSeen()) << "the readers did not see both frames often enough to prove anything";
    EXPECT_EQ(state.shadowSequence(), 2u * static_cast<std::uint32_t>(refreshes + 2));
}
