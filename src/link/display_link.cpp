#include "link/display_link.h"

#include "link/crc16.h"

namespace pelarin::link {

DisplayLink::DisplayLink(LinkState& linkState, StatusRefresh& refresh, RecordBuilder& builder)
    : linkState_(linkState), refresh_(refresh), builder_(builder)
{
}

DisplayLink::~DisplayLink() { stop(); }

bool DisplayLink::openPortOnly(const std::string& device) { return port_.open(device); }

bool DisplayLink::open(const std::string& device)
{
    const bool opened = openPortOnly(device);
    if (!thread_.joinable()) thread_ = std::thread([this] { threadBody(); });
    return opened;
}

void DisplayLink::stop()
{
    if (!thread_.joinable()) return;
    stopping_.store(true);
    event_.set();
    thread_.join();
}

void DisplayLink::paceStep()
{
    ++paceTicks_;
    if (paceTicks_ % 2 == 0 && thread_.joinable()) event_.set();
}

void DisplayLink::threadBody()
{
    for (;;) {
        event_.wait();
        if (stopping_.load()) return;
        runCycle();
    }
}

void DisplayLink::send(const std::uint8_t* data, std::size_t count)
{
    // Whatever arrived after the read belongs to no cycle: drop it, so a late
    // or broken frame never spills into the next one.
    port_.purge();
    port_.write(data, count);
}

bool DisplayLink::portReady()
{
    if (port_.isOpen() && !port_.hasFailed()) return true;
    // Let go of a device that went away at once, so that it can come back
    // under the same name; then look for it every few seconds. Without a port
    // nothing is read or sent, and the link counts as lost after ten seconds.
    if (port_.isOpen()) {
        port_.close();
        reopenWait_ = kReopenCycles;
        return false;
    }
    if (reopenWait_ > 0) {
        --reopenWait_;
        return false;
    }
    reopenWait_ = kReopenCycles;
    return port_.reopen();
}

void DisplayLink::runCycle()
{
    if (!portReady()) return;

    // Reads never wait: what is not all there now is no frame. Bytes beyond
    // the first 302 stay in the driver and go with the purge before the write.
    const std::size_t got = port_.read(receive_.data(), kStatusFrameSize);
    if (isValidStatusFrame(receive_.data(), got)) {
        linkState_.lostCountdown.store(LinkState::kLostSeconds, std::memory_order_relaxed);
        refresh_.refresh(receive_.data());
    }

    std::uint32_t hold = linkState_.reconnectHold.load(std::memory_order_relaxed);
    if (hold > 0) linkState_.reconnectHold.store(--hold, std::memory_order_relaxed);

    if (linkState_.reconnectRequest.load(std::memory_order_acquire) != 0 && hold == 0) {
        linkState_.reconnectRequest.store(0, std::memory_order_relaxed);
        linkState_.reconnectHold.store(LinkState::kReconnectHoldCycles, std::memory_order_relaxed);
        transmit_[0] = kReconnectFrameType;
        transmit_[1] = 0x00;
        appendCheck(transmit_.data(), 2);
        send(transmit_.data(), 4);
        return;
    }

    // The builder runs even while its frame is to be dropped: what it clears as
    // it packs is lost then, which is how the node expects it.
    if (builder_.build(transmit_.data()) && hold < 2) {
        const std::size_t length = transmit_[0];
        appendCheck(transmit_.data(), length - 2);
        send(transmit_.data(), length);
        return;
    }
    send(kIdleFrame.data(), kIdleFrame.size());
}

}  // namespace pelarin::link
