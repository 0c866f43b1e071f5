#pragma once
// The Display I/O node's side of the display link: one StatusFrame in answer
// to every panel frame, records written into its frame image so that later
// frames echo them, and sending again after a reconnect frame.

#include "scenario.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace dryersim {

using FrameImage = std::array<std::uint8_t, 300>;

// What a simulated dryer does with written records and as time passes. The
// plain node only stores the bytes.
class NodeBehaviour {
public:
    virtual ~NodeBehaviour() = default;
    // Applies one record of a record frame to the image.
    virtual void applyRecord(FrameImage& image, std::uint16_t offset, std::span<const std::uint8_t> data);
    // Moves the model on by `elapsed`.
    virtual void advance(FrameImage&, std::chrono::milliseconds) {}
};

class DisplayNode : public ScenarioHandler {
public:
    explicit DisplayNode(std::uint32_t seed = 1);

    void setBehaviour(NodeBehaviour* behaviour) { behaviour_ = behaviour; }
    FrameImage& image() { return image_; }

    // Takes one panel frame (CRC already checked); returns the StatusFrame to
    // send, or nothing while the node is silent.
    std::optional<std::vector<std::uint8_t>> answer(const std::vector<std::uint8_t>& frame,
                                                    std::chrono::steady_clock::time_point now);
    void advance(std::chrono::milliseconds elapsed);

    std::uint64_t framesReceived() const { return framesReceived_; }
    std::uint64_t reconnectsReceived() const { return reconnects_; }

    bool handle(const Words& words, std::ostream& out) override;
    void help(std::ostream& out) const override;

private:
    std::vector<std::uint8_t> statusFrame();
    void applyRecords(const std::vector<std::uint8_t>& frame);

    FrameImage image_ {};
    NodeBehaviour plain_;
    NodeBehaviour* behaviour_ = &plain_;
    std::mt19937 random_;
    int corruptPercent_ = 0;
    std::chrono::steady_clock::time_point silentUntil_ {};
    bool silentForEver_ = false;
    std::uint64_t framesReceived_ = 0;
    std::uint64_t reconnects_ = 0;
};

}  // namespace dryersim
