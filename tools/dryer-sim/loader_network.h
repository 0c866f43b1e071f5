#pragma once
// The loader's side of the Display I/O node: one answer to each loader frame,
// relaying to the node the link is open to, with scenario commands to refuse
// commands, stay silent, change the node set and dump flash images.

#include "extensions.h"
#include "loader_nodes.h"

#include <array>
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

    std::optional<Bytes> answer(const Bytes& frame) override;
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
};

}  // namespace dryersim
