#pragma once
// The panel's data model shared by the link thread and the screens: the
// StatusShadow, the RequestTable and the PendingWrites flags. No locks:
// request bytes are relaxed; a screen stores the value bytes and then raises
// the flag with release, and the record builder loads the flag with acquire
// before it copies the bytes.
//
// The StatusShadow is read whole: the status refresh makes its sequence
// number odd before it writes a frame's bytes and even again after, and a
// reader that wants several fields takes a snapshot(), which copies the 300
// bytes and tries again while the number moves. So no reader sees the two
// bytes of a value, or two values, from two different frames. Shadow bytes
// are stored with release and loaded with acquire (free on x86), which orders
// them against the sequence number in a way ThreadSanitizer follows.

#include "link/frames.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pelarin::link {

inline constexpr std::size_t kCommandCount = 81;

using ByteTable = std::array<std::atomic<std::uint8_t>, kFrameDataSize>;
using FrameImage = std::array<std::uint8_t, kFrameDataSize>;

// A copy of the StatusShadow as one refresh left it.
struct ShadowSnapshot {
    FrameImage bytes {};
    std::uint32_t sequence = 0;  // the shadow's sequence number it was taken at (even)

    std::uint8_t byte(std::size_t offset) const { return bytes[offset]; }
};

// Values the status refresh keeps besides the shadow, and the panel-wide
// bytes it reads. Each is written by one thread and read by the other.
struct PanelValues {
    // Written by the refresh (requests cleared by the main loop).
    std::atomic<std::uint8_t> meterScreenRequest {0};     // MeterScreenRequest
    std::atomic<std::uint8_t> defaultsSwitchRequest {0};  // DefaultsSwitchRequest
    std::atomic<std::uint8_t> metricUnits {0};            // MetricUnits (the units question also sets it)
    std::atomic<std::uint8_t> miscButtonLock {0};         // MiscButtonLock
    std::atomic<std::uint8_t> lastViewBits {0};           // LastViewBits
    std::atomic<std::uint8_t> lastRecordedNode {0};       // LastRecordedWarning, node id
    std::atomic<std::uint8_t> lastRecordedWarning {0};    // LastRecordedWarning, warning number
    std::atomic<std::uint32_t> repeatHoldoff {0};         // RepeatHoldoff, seconds; SecondTimer lowers it
    std::atomic<std::uint32_t> loadRunLowest {0};         // LoadRunLowest, seconds
    std::atomic<std::uint32_t> previousLoadSeconds {0};   // PreviousLoadSeconds
    std::atomic<std::uint8_t> meterSwitchChanged {0};     // MeterSwitchChanged (the speed screen clears it)

    // Written by the user-interface thread, read by the refresh.
    std::atomic<std::uint8_t> viewApplyEnabled {1};         // ViewApplyEnabled
    std::atomic<std::uint8_t> meterSpeedViaScreen {0};      // MeterSpeedViaScreen
    std::atomic<std::uint8_t> defaultsWarningDismissed {0}; // DefaultsWarningDismissed

    // SecondTimer: RepeatHoldoff one second less while above 0.
    void secondTick();
};

struct DryerState {
    DryerState();

    // StatusShadow: written by the status refresh between beginShadowWrite()
    // and endShadowWrite(). Besides it only single bytes are ever stored (the
    // start-up value of LoadUnloadFlags, the meter-roll screen's selection):
    // one byte cannot tear, so those need no sequence.
    ByteTable shadow;
    ByteTable request;   // RequestTable: the values the panel wants to write
    // PendingWrites, indexed by CommandId. Zero is idle; every raise stores a
    // new non-zero token, and the link thread clears a flag only if it still
    // holds the token seen before the value was read, so a request raised again
    // while the link thread was ending the previous one is never lost.
    std::array<std::atomic<std::uint8_t>, kCommandCount> pending;
    PanelValues panel;

    std::uint8_t shadowByte(std::size_t offset) const { return shadow[offset].load(std::memory_order_acquire); }
    std::uint8_t requestByte(std::size_t offset) const { return request[offset].load(std::memory_order_relaxed); }
    void setShadowByte(std::size_t offset, std::uint8_t v) { shadow[offset].store(v, std::memory_order_release); }
    void setRequestByte(std::size_t offset, std::uint8_t v) { request[offset].store(v, std::memory_order_relaxed); }

    // Raises a flag with release: the value bytes stored before are visible to
    // whoever sees the flag.
    void raiseFlag(std::size_t command);
    // The flag's token with acquire (0 when idle).
    std::uint8_t flagToken(std::size_t command) const { return pending[command].load(std::memory_order_acquire); }
    // Clears the flag unless it was raised again since `seen` was read.
    void clearFlagIf(std::size_t command, std::uint8_t seen);

    // The status refresh around the bytes of one frame (the link thread only).
    void beginShadowWrite();
    void endShadowWrite();
    // A consistent copy of the whole StatusShadow; from any thread.
    ShadowSnapshot snapshot() const;
    // Moves (by two) whenever a refresh has written; odd while it writes.
    std::uint32_t shadowSequence() const { return shadowSequence_.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> shadowSequence_ {0};
};

// Brackets one refresh's writes to the StatusShadow.
class ShadowWriteScope {
public:
    explicit ShadowWriteScope(DryerState& state) : state_(state) { state_.beginShadowWrite(); }
    ~ShadowWriteScope() { state_.endShadowWrite(); }
    ShadowWriteScope(const ShadowWriteScope&) = delete;
    ShadowWriteScope& operator=(const ShadowWriteScope&) = delete;

private:
    DryerState& state_;
};

// The link's own state: the loss countdown and the reconnect handshake.
struct LinkState {
    static constexpr std::uint32_t kLostSeconds = 10;
    static constexpr std::uint32_t kReconnectHoldCycles = 10;

    std::atomic<std::uint32_t> lostCountdown {kLostSeconds};  // LinkLostCountdown
    std::atomic<std::uint8_t> reconnectRequest {0};           // ReconnectRequest
    std::atomic<std::uint32_t> reconnectHold {0};             // ReconnectHold

    bool isLost() const { return lostCountdown.load(std::memory_order_relaxed) == 0; }
    // SecondTimer: one second less while above 0.
    void secondTick();
};

}  // namespace pelarin::link
