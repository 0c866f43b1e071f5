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

    // Opens the port and starts the link thread; false when the port cannot
    // be opened now. The thread runs either way: a port that is absent or
    // goes away is opened again at the same path every few seconds, and the
    // link resumes by itself once the device is back.
    bool open(const std::string& device);
    bool isRunning() const { return thread_.joinable(); }

    // Link cycles between two attempts to open a missing port (about 3 s).
    static constexpr std::uint32_t kReopenCycles = 9;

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
    // False while there is no usable port; closes a failed one and tries to
    // open it again now and then.
    bool portReady();

    LinkState& linkState_;
    StatusRefresh& refresh_;
    RecordBuilder& builder_;
    platform::SerialPort port_;
    platform::AutoResetEvent event_;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::uint32_t paceTicks_ = 0;
    std::uint32_t reopenWait_ = 0;
    std::array<std::uint8_t, kStatusFrameSize> receive_ {};
    std::array<std::uint8_t, kCommandFrameCapacity> transmit_ {};
};

}  // namespace pelarin::link
