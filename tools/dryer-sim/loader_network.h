#pragma once
// The loader's side of the Display I/O node: one answer to each loader frame,
// relaying to the node the link is open to, with scenario commands to refuse
// commands, stay silent, make a node slow, change the node set and dump
// flash images.

#include "extensions.h"
#include "loader_nodes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dryersim {

class LoaderNetwork : public LoaderResponder {
public:
    using Bytes = std::vector<std::uint8_t>;

    LoaderNetwork(std::vector<LoaderNode> nodes, std::filesystem::path flashDir);

    // A slow node does not hear frames that begin to arrive sooner than this
    // after the end of the last answer (it is still busy with the last command).
    static constexpr std::chrono::milliseconds kSlowNodeDeafTime {40};

    std::optional<Bytes> answer(const Bytes& frame) override;
    std::optional<Bytes> answerAt(const Bytes& frame, Clock::time_point arrived) override;
    void answerSent(Clock::time_point end) override { lastAnswerEnd_ = end; }
    bool handle(const Words& words, std::ostream& out) override;
    void help(std::ostream& out) const override;

    // The first node with that address, or null.
    const LoaderNode* node(std::uint8_t address) const;
    const std::vector<LoaderNode>& nodes() const { return nodes_; }

private:
    // The loader's commands; the first four may be refused by a scenario.
    enum Command { Open, Erase, Address, Write, Close, Scan, CommandCount };
    static constexpr std::size_t kRefusable = 4;

    Bytes linkAnswer(const Bytes& frame);
    Bytes eraseAnswer();
    Bytes startAddressAnswer(const Bytes& frame);
    Bytes writeAnswer(const Bytes& frame);
    Bytes scanAnswer() const;
    bool refused(Command command);
    // The node a frame is for: the one it opens, else the one the link is open to.
    std::optional<std::uint8_t> frameNode(const Bytes& frame) const;
    LoaderNode* linked();
    std::uint8_t linkedAddress();

    bool nodeCommand(const Words& w, std::ostream& out);
    bool loaderCommand(const Words& w, std::ostream& out);
    bool flashCommand(const Words& w, std::ostream& out);
    bool dumpFlash(std::size_t index, const std::filesystem::path& file, std::ostream& out) const;
    std::filesystem::path dumpPath(std::size_t index) const;

    std::vector<LoaderNode> nodes_;
    std::filesystem::path flashDir_;
    std::optional<std::size_t> linked_;  // index of the node the link is open to
    bool startAccepted_ = false;
    std::size_t startAddress_ = 0;
    std::array<long, kRefusable> refusals_ {};
    long silentFrames_ = 0;
    bool silentForEver_ = false;
    std::array<std::uint64_t, CommandCount> received_ {};
    std::vector<std::uint8_t> slowNodes_;
    std::optional<Clock::time_point> lastAnswerEnd_;
    std::uint64_t unheard_ = 0;  // frames a slow node did not hear
};

}  // namespace dryersim
