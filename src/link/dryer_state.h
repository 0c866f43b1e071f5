#pragma once
// The panel's data model shared by the link thread and the screens: the
// StatusShadow, the RequestTable and the PendingWrites flags. No locks: data
// bytes are relaxed; a screen stores the value bytes and then raises the flag
// with release, and the record builder loads the flag with acquire before it
// copies the bytes.

#include "link/frames.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pelarin::link {

inline constexpr std::size_t kCommandCount = 81;

using ByteTable = std::array<std::atomic<std::uint8_t>, kFrameDataSize>;

struct DryerState {
    DryerState();

    ByteTable shadow;    // StatusShadow: written only by the status refresh
    ByteTable request;   // RequestTable: the values the panel wants to write
    std::array<std::atomic<std::uint8_t>, kCommandCount> pending;  // PendingWrites

    std::uint8_t shadowByte(std::size_t offset) const { return shadow[offset].load(std::memory_order_relaxed); }
    std::uint8_t requestByte(std::size_t offset) const { return request[offset].load(std::memory_order_relaxed); }
    void setShadowByte(std::size_t offset, std::uint8_t v) { shadow[offset].store(v, std::memory_order_relaxed); }
    void setRequestByte(std::size_t offset, std::uint8_t v) { request[offset].store(v, std::memory_order_relaxed); }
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
