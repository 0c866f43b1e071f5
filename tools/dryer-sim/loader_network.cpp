/*
 * Plays the nodes' side of the loader link: it acts on simulated nodes and their flash and builds
 * answers with a CRC. A session goes in order: open links a node, erase fills its flash, a start
 * address is accepted, then blocks are written; the link and the start are kept between frames.
 * answerAt drops what a slow node would miss and passes the rest to answer, which counts, applies
 * silence and picks the handler by code. Scenario commands change the same state, so they show
 * from the next frame on.
 */
#include "loader_network.h"

#include "link/crc16.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

namespace dryersim {

namespace fs = std::filesystem;

namespace {

// Indexed by the same numbers as received_ and refusals_, so the order must follow Command. The
// commands that can be refused come first, since the search in loaderCommand stops at kRefusable.
constexpr std::array<std::string_view, 6> kCommandNames {"open", "erase", "address", "write", "close", "scan"};
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kScanRecords = 32;
constexpr std::size_t kScanRecordSize = 5;

std::vector<std::uint8_t> withCheck(std::vector<std::uint8_t> answer)
{
    const std::size_t length = answer.size();
    // Makes room for the two CRC bytes, while the check is taken over the original length.
    answer.resize(length + 2);
    pelarin::link::appendCheck(answer.data(), length);
    return answer;
}

}  // namespace

LoaderNetwork::LoaderNetwork(std::vector<LoaderNode> nodes, fs::path flashDir)
    : nodes_(std::move(nodes)), flashDir_(std::move(flashDir))
{
}

// Addresses may repeat; the first node in the list wins.
const LoaderNode* LoaderNetwork::node(std::uint8_t address) const
{
    for (const auto& n : nodes_) {
        if (n.address == address) return &n;
    }
    return nullptr;
}

// The link is kept as an index, so it stays right when adding a node moves the vector's storage.
// Removing a node shifts the indexes, and nodeCommand drops the link then.
LoaderNode* LoaderNetwork::linked() { return linked_ ? &nodes_[*linked_] : nullptr; }

// 0 stands for no link in the answers that carry an address.
std::uint8_t LoaderNetwork::linkedAddress() { return linked_ ? nodes_[*linked_].address : 0; }

// Uses up one refusal when it returns true. Callers put it last in their conditions, so a command
// that fails anyway, for want of a link for instance, does not spend one.
bool LoaderNetwork::refused(Command command)
{
    if (refusals_[command] == 0) return false;
    --refusals_[command];
    return true;
}

std::optional<LoaderNetwork::Bytes> LoaderNetwork::answer(const Bytes& frame)
{
    const std::uint8_t code = frame[0];
    // Code 1 is open or close by its fourth byte. Codes 2 to 4 map to their code less one, so a
    // write, code 4, is counted at 3. Counting comes before the silence checks, so the statistics
    // include frames left unanswered.
    if (code == 1) ++received_[frame[3] ? Open : Close];
    else if (code >= 2 && code <= 5) ++received_[static_cast<std::size_t>(code == 5 ? Scan : code - 1)];
    if (silentForEver_) return std::nullopt;
    // A frame met with silence does nothing to the nodes and spends no refusal.
    if (silentFrames_ > 0) {
        --silentFrames_;
        return std::nullopt;
    }
    switch (code) {
    case 1: return linkAnswer(frame);
    case 2: return eraseAnswer();
    case 3: return startAddressAnswer(frame);
    case 4: return writeAnswer(frame);
    case 5: return scanAnswer();
    default: return std::nullopt;
    }
}

// An open is meant for the address it names; any other frame, a close included, is taken to be for
// the linked node. Without a link there is no such node, so the frame cannot be missed for
// slowness.
std::optional<std::uint8_t> LoaderNetwork::frameNode(const Bytes& frame) const
{
    if (frame[0] == 1 && frame[3] != 0) return frame[2];
    if (linked_) return nodes_[*linked_].address;
    return std::nullopt;
}

std::optional<LoaderNetwork::Bytes> LoaderNetwork::answerAt(const Bytes& frame, Clock::time_point arrived)
{
    const auto node = frameNode(frame);
    const bool slow = node && std::find(slowNodes_.begin(), slowNodes_.end(), *node) != slowNodes_.end();
    // Measured from the end of the last answer to the first byte of this frame. With the 40 ms of
    // the help text and an answer that ended at 100 ms, a frame from 130 ms is missed and one from
    // 140 ms is heard. A missed frame never reaches answer, so it is counted in unheard_ and not
    // by command.
    if (slow && lastAnswerEnd_ && arrived < *lastAnswerEnd_ + kSlowNodeDeafTime) {
        ++unheard_;
        return std::nullopt;
    }
    return answer(frame);
}

// Open: 1 when the node answers, 2 when the link cannot be made. Close: 0.
LoaderNetwork::Bytes LoaderNetwork::linkAnswer(const Bytes& frame)
{
    const std::uint8_t address = frame[2];
    if (frame[3] == 0) {
        // A close for another address leaves the link standing, but the accepted start address is
        // dropped and the answer is 0 in both cases.
        if (linkedAddress() == address) linked_.reset();
        startAccepted_ = false;
        return withCheck({0x81, 2, address, 0});
    }
    // The old link goes before the new one is tried, so a refused or failed open leaves no node
    // linked, and a start address has to be sent again after each open.
    linked_.reset();
    startAccepted_ = false;
    if (refused(Open)) return withCheck({0x81, 2, address, 2});
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].address != address) continue;
        linked_ = i;
        return withCheck({0x81, 2, address, 1});
    }
    return withCheck({0x81, 2, address, 2});
}

LoaderNetwork::Bytes LoaderNetwork::eraseAnswer()
{
    LoaderNode* target = linked();
    const bool erased = target && !refused(Erase);
    // Erased flash is all ones. Writing can only clear bits, so this is what makes room for new
    // data.
    if (erased) std::fill(target->flash.begin(), target->flash.end(), 0xFF);
    // Without a link the answer still goes out, with address 0 and result 0.
    return withCheck({0x82, 3, linkedAddress(), 0, static_cast<std::uint8_t>(erased ? 1 : 0)});
}

// The address byte counts in blocks of 256 bytes.
LoaderNetwork::Bytes LoaderNetwork::startAddressAnswer(const Bytes& frame)
{
    const bool accepted = linked() && !refused(Address);
    // A refused start address leaves an earlier accepted one in force. Address byte 0x40 gives
    // 0x40 * 256 = 16384.
    if (accepted) {
        startAccepted_ = true;
        startAddress_ = std::size_t {frame[2]} * kBlockSize;
    }
    return withCheck({0x83, 2, linkedAddress(), static_cast<std::uint8_t>(accepted ? 1 : 0)});
}

// Block N goes to the start address plus N blocks. Flash bits only go from 1
// to 0 when written, so a block written over unerased flash shows.
LoaderNetwork::Bytes LoaderNetwork::writeAnswer(const Bytes& frame)
{
    LoaderNode* target = linked();
    // With the start at 16384, block 3 goes to 16384 + 768 = 17152. The whole block must fit: in a
    // flash of 65536 bytes, 65280 is the last start that does.
    const std::size_t at = startAddress_ + std::size_t {frame[2]} * kBlockSize;
    const bool written = target && startAccepted_ && at + kBlockSize <= kFlashSize && !refused(Write);
    if (written) {
        // The data follows code, one byte and block number, so it takes bytes 3 to 258 of the 261,
        // with the CRC behind. The AND keeps cleared bits cleared: 0xF0 written over with 0x3C
        // leaves 0x30.
        for (std::size_t i = 0; i < kBlockSize; ++i) target->flash[at + i] &= frame[3 + i];
    }
    return withCheck({0x84, 1, static_cast<std::uint8_t>(written ? 1 : 0)});
}

LoaderNetwork::Bytes LoaderNetwork::scanAnswer() const
{
    // The answer has a fixed size, 2 + 32 * 5 bytes and the CRC, 164 in all. Records without a
    // node stay zero, and nodes after the 32nd are not reported.
    Bytes answer(2 + kScanRecords * kScanRecordSize, 0);
    answer[0] = 0x85;
    answer[1] = static_cast<std::uint8_t>(kScanRecords * kScanRecordSize);
    for (std::size_t i = 0; i < nodes_.size() && i < kScanRecords; ++i) {
        const LoaderNode& n = nodes_[i];
        const std::size_t at = 2 + i * kScanRecordSize;
        answer[at] = n.bootVersion;
        answer[at + 1] = n.appVersion;
        answer[at + 2] = n.address;
        answer[at + 3] = n.type;
        answer[at + 4] = n.status;
    }
    return withCheck(std::move(answer));
}

// --- scenario commands

bool LoaderNetwork::handle(const Words& w, std::ostream& out)
{
    if (w[0] == "loader") return loaderCommand(w, out);
    if (w[0] == "flash") return flashCommand(w, out);
    return false;
}

bool LoaderNetwork::loaderCommand(const Words& w, std::ostream& out)
{
    long n = 0;
    // A lone "loader" gives an empty word, which matches nothing below and ends in the usage line.
    const std::string sub = w.size() > 1 ? w[1] : "";
    if (sub == "nodes") {
        for (const auto& node : nodes_) {
            out << "node " << int {node.address} << " type " << int {node.type} << " boot " << int {node.bootVersion}
                << " app " << int {node.appVersion} << " flags " << int {node.status} << "\n";
        }
        out << "ok nodes " << nodes_.size() << "\n";
        return true;
    }
    if (sub == "node") return nodeCommand(w, out);
    if (sub == "refuse") {
        // With too few words the search runs to kRefusable, the same end as for an unknown name,
        // so w[2] is not read when it is absent.
        std::size_t command = 0;
        while (command < kRefusable && (w.size() < 3 || kCommandNames[command] != w[2])) ++command;
        if (w.size() != 4 || command == kRefusable || !parseNumber(w[3], 0, 1000000, n)) {
            out << "error: loader refuse open|erase|address|write COUNT\n";
            return true;
        }
        // The count replaces what was left of an earlier one, so 0 ends the refusals for that
        // command.
        refusals_[command] = n;
        out << "ok refuse " << w[2] << " " << n << "\n";
        return true;
    }
    if (sub == "silent") {
        if (w.size() == 3 && w[2] == "forever") {
            silentForEver_ = true;
        } else if (w.size() == 3 && parseNumber(w[2], 0, 1000000, n)) {
            // A frame count does not end "forever"; "loader resume" does.
            silentFrames_ = n;
        } else {
            out << "error: loader silent FRAMES|forever\n";
            return true;
        }
        out << "ok loader silent\n";
        return true;
    }
    if (sub == "slow") {
        if (w.size() == 3 && w[2] == "off") {
            slowNodes_.clear();
            out << "ok loader slow off\n";
        } else if (w.size() == 3 && parseNumber(w[2], 0, 255, n)) {
            // Slowness belongs to the address and not to a node: boards that share it are slow
            // together, and it may be set before such a node is added.
            if (std::find(slowNodes_.begin(), slowNodes_.end(), n) == slowNodes_.end())
                slowNodes_.push_back(static_cast<std::uint8_t>(n));
            out << "ok loader slow " << n << "\n";
        } else {
            out << "error: loader slow ADDRESS|off\n";
        }
        return true;
    }
    if (sub == "resume") {
        // Ends the faults alone: the link, the flash contents and the counters stay as they are.
        silentForEver_ = false;
        silentFrames_ = 0;
        refusals_ = {};
        slowNodes_.clear();
        out << "ok loader resumed\n";
        return true;
    }
    if (sub == "stats") {
        out << "ok loader";
        for (std::size_t i = 0; i < CommandCount; ++i) out << " " << kCommandNames[i] << " " << received_[i];
        out << " unheard " << unheard_ << "\n";
        return true;
    }
    out << "error: loader nodes|node|refuse|silent|slow|resume|stats (try help)\n";
    return true;
}

bool LoaderNetwork::nodeCommand(const Words& w, std::ostream& out)
{
    long address = 0, flags = 0;
    const std::string sub = w.size() > 2 ? w[2] : "";
    if (sub == "add") {
        LoaderNode node;
        std::string error;
        // "add" is the third word, so the range starts at the end of the list at the latest and
        // may be empty; parseNode then gets no words.
        if (!parseNode(Words(w.begin() + 3, w.end()), node, error)) {
            out << "error: loader node add: " << error << "\n";
            return true;
        }
        nodes_.push_back(std::move(node));
        out << "ok node added, " << nodes_.size() << " nodes\n";
        return true;
    }
    if (sub == "remove" && w.size() == 4 && parseNumber(w[3], 0, 255, address)) {
        std::erase_if(nodes_, [&](const LoaderNode& n) { return n.address == address; });
        // Erasing shifts the later nodes down, so a kept index could point at another node. The
        // link goes even if a different node was removed, and the loader must open again.
        linked_.reset();
        out << "ok node removed, " << nodes_.size() << " nodes\n";
        return true;
    }
    if (sub == "flags" && w.size() == 5 && parseNumber(w[3], 0, 255, address) && parseNumber(w[4], 0, 255, flags)) {
        std::size_t changed = 0;
        // Nodes that share the address all get the flags, unlike an open, which reaches the first
        // of them.
        for (auto& n : nodes_) {
            if (n.address != address) continue;
            n.status = static_cast<std::uint8_t>(flags);
            ++changed;
        }
        if (changed == 0) out << "error: no node at address " << address << "\n";
        else out << "ok flags " << flags << " on " << changed << " node(s)\n";
        return true;
    }
    out << "error: loader node add ADDRESS TYPE BOOT APP [FLAGS] | remove ADDRESS | flags ADDRESS FLAGS\n";
    return true;
}

fs::path LoaderNetwork::dumpPath(std::size_t index) const
{
    const std::uint8_t address = nodes_[index].address;
    std::size_t sameBefore = 0;
    // Counts earlier nodes with the same address so that their files do not overwrite each other:
    // the first node at address 2 goes to node-02.bin, the second to node-02-2.bin.
    for (std::size_t i = 0; i < index; ++i) sameBefore += nodes_[i].address == address;
    std::string name = "node-" + std::string(address < 10 ? "0" : "") + std::to_string(address);
    if (sameBefore > 0) name += "-" + std::to_string(sameBefore + 1);
    return flashDir_ / (name + ".bin");
}

bool LoaderNetwork::dumpFlash(std::size_t index, const fs::path& file, std::ostream& out) const
{
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(nodes_[index].flash.data()),
            static_cast<std::streamsize>(nodes_[index].flash.size()));
    // Closing before the test matters: buffered data may be written only now, and a failure then
    // shows in the stream's state.
    f.close();
    if (!f) {
        out << "error: cannot write " << file.string() << "\n";
        return false;
    }
    out << "ok flash dump " << int {nodes_[index].address} << " " << file.string() << "\n";
    return true;
}

bool LoaderNetwork::flashCommand(const Words& w, std::ostream& out)
{
    long address = 0;
    // The address is parsed only when the word is not "all", and "all" takes no file name, since
    // one file could not hold several nodes' dumps.
    if (w.size() < 3 || w.size() > 4 || w[1] != "dump" || (w[2] != "all" && !parseNumber(w[2], 0, 255, address)) ||
        (w[2] == "all" && w.size() == 4)) {
        out << "error: flash dump ADDRESS [FILE] | flash dump all\n";
        return true;
    }
    if (w[2] == "all") {
        for (std::size_t i = 0; i < nodes_.size(); ++i) dumpFlash(i, dumpPath(i), out);
        out << "ok flash dumped " << nodes_.size() << "\n";
        return true;
    }
    // Stops at the first node with the address; later ones that share it are dumped by "all".
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].address != address) continue;
        // A given name is relative to flashDir_, but an absolute path replaces it, as the path
        // operator works.
        dumpFlash(i, w.size() == 4 ? flashDir_ / w[3] : dumpPath(i), out);
        return true;
    }
    out << "error: no node at address " << address << "\n";
    return true;
}

void LoaderNetwork::help(std::ostream& out) const
{
    out << "  loader nodes              list the nodes the loader reaches\n"
           "  loader node add ADDRESS TYPE BOOT APP [FLAGS]\n"
           "                            add a node (an address may repeat, as two boards set alike);\n"
           "                            TYPE a number or di, mi, mc, fh, fhi; versions 105 or 1.05;\n"
           "                            FLAGS 1 nothing to report, 2 invalid address, 4 conflicting\n"
           "  loader node remove ADDRESS  remove every node with that address\n"
           "  loader node flags ADDRESS FLAGS  set the status flags the scan reports\n"
           "  loader refuse open|erase|address|write COUNT\n"
           "                            answer the next COUNT such commands negatively\n"
           "  loader silent FRAMES|forever  leave loader frames unanswered\n"
           "  loader slow ADDRESS|off   the node does not hear a frame that begins to arrive less than\n"
           "                            40 ms after the end of the last answer (still busy); off: none slow\n"
           "  loader resume             answer again, end refusals and slowness\n"
           "  loader stats              loader frames received by command, and frames a slow node missed\n"
           "  flash dump ADDRESS [FILE]  write the node's 65536-byte flash to FILE\n"
           "                            (default node-AA.bin; relative to --flash-dir)\n"
           "  flash dump all            every node's flash into --flash-dir\n"
           "  --nodes FILE: a node per line, ADDRESS TYPE BOOT APP [FLAGS], '#' comments;\n"
           "  default: Display I/O 1, Fan/Heaters 2 to 4, Main I/O 14, Moisture Control 15\n";
}

std::unique_ptr<LoaderResponder> makeLoaderNetwork(const SimOptions& options)
{
    std::vector<LoaderNode> nodes = defaultLoaderNodes();
    if (!options.nodesFile.empty()) {
        std::ifstream in(options.nodesFile);
        std::string error;
        // A file that cannot be opened is not parsed and takes the same way out as one with a bad
        // line, so the simulator does not start on the default nodes by mistake.
        if (!in) error = "cannot read it";
        else parseNodeFile(in, nodes, error);
        if (!error.empty()) {
            // No clean way to hand this back to main: say it and stop, as for a bad option.
            std::cerr << "dryer-sim: bad nodes file " << options.nodesFile << ": " << error << "\n";
            std::exit(2);
        }
    }
    return std::make_unique<LoaderNetwork>(std::move(nodes), options.flashDir);
}

}  // namespace dryersim
