#pragma once
// The two halves of the simulator behind the display node: the dryer model
// and the loader's node network. Each is made by its own unit.

#include "display_node.h"
#include "scenario.h"
#include "sim_options.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace dryersim {

class DryerBehaviour : public NodeBehaviour, public ScenarioHandler {};

// The model of a running dryer; sets the display node's starting image.
std::unique_ptr<DryerBehaviour> makeDryerModel(const SimOptions& options, FrameImage& image);

class LoaderResponder : public ScenarioHandler {
public:
    using Clock = std::chrono::steady_clock;

    // The answer to one loader frame (CRC already checked), or nothing.
    virtual std::optional<std::vector<std::uint8_t>> answer(const std::vector<std::uint8_t>& frame) = 0;
    // The same for a frame whose first byte reached the node at `arrived`;
    // faults that depend on the line's timing need it.
    virtual std::optional<std::vector<std::uint8_t>> answerAt(const std::vector<std::uint8_t>& frame,
                                                              Clock::time_point /*arrived*/)
    {
        return answer(frame);
    }
    // The last byte of the latest answer leaves the line at `end`.
    virtual void answerSent(Clock::time_point /*end*/) {}
};

std::unique_ptr<LoaderResponder> makeLoaderNetwork(const SimOptions& options);

}  // namespace dryersim
