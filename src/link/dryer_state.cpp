#include "link/dryer_state.h"

#include <thread>

namespace pelarin::link {

namespace {

// One less while above 0; a store from the other thread meanwhile wins.
void countDown(std::atomic<std::uint32_t>& counter)
{
    std::uint32_t v = counter.load(std::memory_order_relaxed);
    while (v > 0 && !counter.compare_exchange_weak(v, v - 1, std::memory_order_relaxed)) {}
}

}  // namespace

void PanelValues::secondTick() { countDown(repeatHoldoff); }

DryerState::DryerState()
{
    for (auto& b : shadow) b.store(0, std::memory_order_relaxed);
    for (auto& b : request) b.store(0, std::memory_order_relaxed);
    for (auto& f : pending) f.store(0, std::memory_order_relaxed);
}

void DryerState::raiseFlag(std::size_t command)
{
    auto& flag = pending[command];
    std::uint8_t seen = flag.load(std::memory_order_relaxed);
    std::uint8_t next = 0;
    do {
        next = seen == 0xFF ? 1 : static_cast<std::uint8_t>(seen + 1);
    } while (!flag.compare_exchange_weak(seen, next, std::memory_order_release, std::memory_order_relaxed));
}

void DryerState::clearFlagIf(std::size_t command, std::uint8_t seen)
{
    if (seen == 0) return;
    pending[command].compare_exchange_strong(seen, 0, std::memory_order_relaxed);
}

// The odd number is stored before any byte of the frame: the byte stores
// are releases, so a reader that sees one of them also sees the odd number.
void DryerState::beginShadowWrite()
{
    shadowSequence_.store(shadowSequence_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void DryerState::endShadowWrite()
{
    shadowSequence_.store(shadowSequence_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

ShadowSnapshot DryerState::snapshot() const
{
    ShadowSnapshot snap;
    for (;;) {
        const std::uint32_t before = shadowSequence_.load(std::memory_order_acquire);
        if ((before & 1U) != 0) {
            // A refresh is writing; it takes microseconds.
            std::this_thread::yield();
            continue;
        }
        for (std::size_t i = 0; i < kFrameDataSize; ++i) snap.bytes[i] = shadow[i].load(std::memory_order_acquire);
        // Loaded after the bytes (they are acquires): had any byte come from a
        // refresh that started after `before`, this sees that refresh's number.
        if (shadowSequence_.load(std::memory_order_relaxed) == before) {
            snap.sequence = before;
            return snap;
        }
    }
}

// Losing the race with a frame that sets 10 only shifts the loss by a second.
void LinkState::secondTick() { countDown(lostCountdown); }

}  // namespace pelarin::link
