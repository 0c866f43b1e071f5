#pragma once
// The link thread: every 350 ms it takes the StatusFrame that arrived since
// the last cycle, refreshes the shadow from it, and answers with exactly one
// frame (record, idle or reconnect).

#include "link/dryer_state.h"
#include "link/frames.h"
#include "link/record_builder.h"
#include "link/status_refresh.h"
#include "platform/auto_reset_event.h"
#include "platform/serial_port.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace pelarin::link {

class DisplayLink {
public:
    DisplayLink(LinkState& linkState, StatusRefresh& refresh, RecordBuilder& builder);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Opens the port and starts the link thread. False, with no thread, when
    // the port cannot be opened.
    bool open(const std::string& device);
    bool isOpen() const { return thread_.joinable(); }

    // PaceTimer, every 175 ms: every second tick releases one cycle.
    void paceStep();

    // One cycle, steps 2 to 7; the thread runs it after each signal. Tests
    // call it directly on a port opened with openPortOnly().
    void runCycle();
    bool openPortOnly(const std::string& device);

    // Ends the thread (for an orderly exit; the panel itself never stops it).
    void stop();

private:
    void threadBody();
    void send(const std::uint8_t* data, std::size_t count);

    LinkState& linkState_;
    StatusRefresh& refresh_;
    RecordBuilder& builder_;
    platform::SerialPort port_;
    platform::AutoResetEvent event_;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::uint32_t paceTicks_ = 0;
    std::array<std::uint8_t, kStatusFrameSize> receive_ {};
    std::array<std::uint8_t, kCommandFrameCapacity> transmit_ {};
};

}  // namespace pelarin::link
