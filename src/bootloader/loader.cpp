#include "bootloader/loader.h"

#include "bootloader/scan_report.h"
#include "link/crc16.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <system_error>

namespace pelarin::bootloader {

namespace fs = std::filesystem;

namespace {

std::string progressLine(std::size_t sent, std::size_t length)
{
    char text[64];
    std::snprintf(text, sizeof text, " >> File Upload Progress:  %3.1f %%",
                  100.0 * static_cast<double>(sent) / static_cast<double>(length));
    return text;
}

// "         DI.HEX.........................000123": name, dots to 40 characters, size.
std::string hexFileLine(const HexFileEntry& file)
{
    std::string line = "         " + file.name;
    if (line.size() < 40) line.append(40 - line.size(), '.');
    std::string size = std::to_string(file.size);
    if (size.size() < 6) size.insert(0, 6 - size.size(), '0');
    return line + size;
}

// Copies through a temporary file beside the target, so a failed copy never
// leaves a half-written program where the old one was. The copy may be run:
// the set's programs are executables here, whatever bits they came with.
bool copyReplacing(const std::optional<fs::path>& from, const std::optional<fs::path>& to)
{
    if (!from || !to) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*from, ec)) return false;
    const fs::path temporary = to->parent_path() / (to->filename().string() + ".copying");
    constexpr auto runBits = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    bool copied = fs::copy_file(*from, temporary, fs::copy_options::overwrite_existing, ec) && !ec;
    if (copied) {
        fs::permissions(temporary, runBits, fs::perm_options::add, ec);
        copied = !ec;
    }
    if (!copied) {
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, *to, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

}  // namespace

Loader::Loader(platform::CePaths paths, LogSink& scanList, LogSink& uploadLog)
    : paths_(std::move(paths)), scanList_(scanList), uploadLog_(uploadLog)
{
    for (std::size_t i = 0; i < kProgrammableCount; ++i) slots_[i].address = kProgrammableNodes[i].address;
}

// --- port

bool Loader::LoaderOpenPort(const std::string& device)
{
    if (!serial_.open(device)) return false;
    port_ = &serial_;
    return true;
}

void Loader::closePort()
{
    if (port_ == &serial_) port_ = nullptr;
    serial_.close();
}

// --- frames

void Loader::resetReceive()
{
    // Cleared, not only counted back, so that a short answer never reads the
    // result byte of an earlier one.
    rx_.fill(0);
    rxCount_ = 0;
    waiting_ = false;
    complete_ = false;
}

void Loader::finishFrame(std::size_t length, std::size_t answerSize)
{
    link::appendCheck(tx_.data(), length);
    txLength_ = length + 2;
    answerSize_ = answerSize;
    sendMarked_ = true;
}

void Loader::shortFrame(std::uint8_t code, std::initializer_list<std::uint8_t> payload, std::size_t answerSize)
{
    resetReceive();
    tx_[0] = code;
    tx_[1] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), tx_.begin() + 2);
    finishFrame(2 + payload.size(), answerSize);
}

void Loader::SendLinkOpen(std::uint8_t node) { shortFrame(kCodeLink, {node, 1}, kLinkAnswerSize); }

void Loader::SendLinkClose(std::uint8_t node) { shortFrame(kCodeLink, {node, 0}, kLinkAnswerSize); }

void Loader::SendErase() { shortFrame(kCodeErase, {0x00, 0xFF}, kEraseAnswerSize); }

void Loader::SendStartAddress(std::uint8_t address) { shortFrame(kCodeStartAddress, {address}, kStartAddressAnswerSize); }

void Loader::SendNextBlock()
{
    const std::size_t length = image_.length;
    if (steps_.bytesSent >= length) {
        steps_.blocksSent = true;
        steps_.busy = false;
        return;
    }
    resetReceive();
    tx_[0] = kCodeWriteBlock;
    tx_[1] = 0;
    tx_[2] = steps_.block;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const std::size_t at = steps_.bytesSent + i;
        tx_[3 + i] = at < length ? image_.bytes[at] : 0xFF;
    }
    finishFrame(3 + kBlockSize, kWriteAnswerSize);
    steps_.bytesSent = std::min(steps_.bytesSent + kBlockSize, length);
    uploadLog_.replaceLast(progressLine(steps_.bytesSent, length));
    if (steps_.bytesSent == length) log(kBlank);
    ++steps_.block;
}

void Loader::SendScanRequest()
{
    scanList_.add(kScanInProgress);
    scanList_.add(kBlank);
    shortFrame(kCodeScan, {}, kScanAnswerSize);
}

// --- the tick

void Loader::LoaderTick()
{
    receive();
    driveSequence();
    stepNode();
    driveScan();
    const bool answered = complete_;
    handleAnswer();
    // An answer this tick read whole: at the fast pace its next frame
    // follows after the gap, not a tick later.
    if (answered) continueFast();
    send();
}

void Loader::logBoth(std::string_view line)
{
    scanList_.add(line);
    uploadLog_.add(line);
}

void Loader::receive()
{
    if (!waiting_) return;
    if (timeout_ == 0) {
        waiting_ = false;
        logBoth(kNoResponse);
        return;
    }
    --timeout_;
    // An answer is complete on a later tick than its first bytes, once all
    // of it is in or the line has gone quiet for a whole tick. At 38400 baud
    // the 164-byte scan answer takes about as long as a tick, so it often
    // spans two or three of them.
    const std::size_t before = rxCount_;
    readAvailable();
    if (before > 0 && (rxCount_ >= answerSize_ || rxCount_ == before)) {
        waiting_ = false;
        complete_ = true;
    }
}

void Loader::readAvailable()
{
    const std::size_t wanted = std::min(answerSize_, kReceiveCapacity);
    if (!port_ || rxCount_ >= wanted) return;
    rxCount_ += port_->read(&rx_[rxCount_], wanted - rxCount_);
}

void Loader::send()
{
    if (resendNotice_) {
        resendNotice_ = false;
        logBoth(kTryingAgain);
    }
    // A frame prepared on an answer waits out its gap; should the driver not
    // send it, a later tick does, never the first one after it was held
    // (that one may come within the gap).
    if (held_ && !heldOverTick_) {
        heldOverTick_ = true;
        return;
    }
    transmit();
}

void Loader::LoaderSendHeld()
{
    if (held_) transmit();
}

void Loader::transmit()
{
    held_ = false;
    heldOverTick_ = false;
    if (!sendMarked_) return;
    sendMarked_ = false;
    rx_.fill(0);
    rxCount_ = 0;
    waiting_ = true;
    timeout_ = kAnswerTimeoutTicks;
    ++framesSent_;
    if (!port_) return;
    port_->purge();
    port_->write(tx_.data(), txLength_);
}

bool Loader::LoaderReact()
{
    if (!nodeFast() || !waiting_) return false;
    const std::size_t before = rxCount_;
    readAvailable();
    const bool took = rxCount_ > before;
    if (rxCount_ < answerSize_) return took;
    waiting_ = false;
    complete_ = true;
    handleAnswer();
    continueFast();
    return took;
}

void Loader::continueFast()
{
    // A node that finished, was given up or fell back goes on with the ticks.
    if (!nodeFast()) return;
    stepAfterAnswer();
    while (nodeFast() && !steps_.busy) startNextStep();
    held_ = sendMarked_;
    heldOverTick_ = false;
}

// --- answers

void Loader::handleAnswer()
{
    if (!complete_) return;
    complete_ = false;
    switch (rx_[0]) {
    case kAnswerFlag | kCodeLink: linkAnswer(); break;
    case kAnswerFlag | kCodeErase:
        steps_.busy = false;
        if (rx_[4] == 1) {
            steps_.erased = true;
            log(nodeText(NodeText::EraseDone, currentNode_));
            log(kBlank);
        } else {
            log(nodeText(NodeText::EraseFailed, currentNode_));
            steps_.failed = true;
        }
        break;
    case kAnswerFlag | kCodeStartAddress:
        steps_.busy = false;
        if (rx_[3] == 1) {
            steps_.startAccepted = true;
            log(kStartAccepted);
            log(kBlank);
        } else {
            log(kStartNotAccepted);
            steps_.failed = true;
        }
        break;
    case kAnswerFlag | kCodeWriteBlock:
        steps_.busy = false;
        if (rx_[2] == 0) {
            log(kWriteFailed);
            steps_.failed = true;
        }
        break;
    case kAnswerFlag | kCodeScan: scanAnswer(); break;
    default: break;
    }
}

void Loader::linkAnswer()
{
    const std::uint8_t request = tx_[3];  // 1 asked to open, 0 to close
    const std::uint8_t node = rx_[2];
    const std::uint8_t result = rx_[3];
    if (request == 1 && result == 1) {
        steps_.linkOpen = true;
        // A closed mark left by an earlier open answered with 0 must not let
        // the node finish without its close step.
        steps_.linkClosed = false;
        currentNode_ = node;
        steps_.busy = false;
        log(nodeText(NodeText::LinkOpen, node));
        log(kBlank);
        return;
    }
    if (request != 0 && result != 0) {
        log(nodeText(NodeText::LinkFailed, currentNode_));
        currentNode_ = 0;
        steps_.failed = true;
        return;
    }
    steps_.linkClosed = true;
    steps_.busy = false;
    log(nodeText(NodeText::LinkClosed, node));
    log(kBlank);
    currentNode_ = 0;
    // An open answered with 0 makes the next tick open again; a node that
    // always answers so is given up like one that keeps refusing, or the run
    // would never end.
    if (request == 1 && nodeActive_ && ++steps_.closedOpens > kMaxFailureResends + 1) giveUpNode();
}

void Loader::scanAnswer()
{
    steps_.busy = false;
    if (rxCount_ < kScanAnswerSize) {
        // The records that did not come read as empty: say so rather than
        // report a network with nodes missing as if it were complete.
        scanList_.add("Scan answer incomplete (" + std::to_string(rxCount_) + " of " +
                      std::to_string(kScanAnswerSize) + " bytes)... Nodes may be missing; press SCAN AGAIN.");
        scanList_.add(kBlank);
    }
    const ScanReport report = buildScanReport(
        std::span<const std::uint8_t>(rx_).subspan(kScanRecordsOffset, kScanRecordsExamined * kScanRecordSize));
    for (const auto& line : report.lines) scanList_.add(line);
    for (auto& slot : slots_) slot.present = report.present.test(slot.address);
    for (std::size_t i = 0; i < interfacePresent_.size(); ++i) interfacePresent_[i] = report.present.test(8 + i);
    scanArrived_ = true;
}

// --- the per-node step machine

void Loader::giveUpNode()
{
    if (nodeFast_) {
        fallBack();
        return;
    }
    steps_.busy = false;
    nodeActive_ = false;
    slots_[activeSlot_].result = NodeResult::GivenUp;
    log(kTerminated);
}

// The node did not take its program at the fast pace: it starts again from
// its first step, at the original pace, before it may be given up.
void Loader::fallBack()
{
    const std::uint8_t address = slots_[activeSlot_].address;
    nodeFast_ = false;
    resetReceive();
    sendMarked_ = false;
    held_ = false;
    heldOverTick_ = false;
    resendNotice_ = false;
    steps_ = {};
    currentNode_ = address;
    log(fastFallbackText(address));
    log(kBlank);
}

// What a node's answer leads to: a negative one is resent (or the node
// given up), a positive one starts the next step. True when it acted.
bool Loader::stepAfterAnswer()
{
    if (steps_.failed) {
        steps_.failed = false;
        if (steps_.failureResends > kMaxFailureResends) {
            giveUpNode();
            return true;
        }
        sendMarked_ = true;
        steps_.busy = true;
        ++steps_.failureResends;
    }
    if (!steps_.busy) {
        startNextStep();
        return true;
    }
    return false;
}

void Loader::stepNode()
{
    if (!uploadRunning_ || !nodeActive_) return;
    if (stepAfterAnswer()) return;
    // The last resend has waited out its answer time-out too: the node is
    // given up like one that keeps refusing, so the run goes on and ends.
    if (steps_.noAnswerResends >= kMaxNoAnswerResends && !waiting_ && !complete_ && !sendMarked_) {
        giveUpNode();
        return;
    }
    // Watching for an answer only while one is outstanding, so that an answer
    // arriving just as the watch runs out is not followed by a needless resend.
    if (--steps_.watch > 0) return;
    steps_.watch = kNoAnswerWatchTicks;
    if (nodeFast_ && ++fastSilences_ >= kFastSilencesBeforeFallback) {
        fallBack();
        return;
    }
    if (steps_.noAnswerResends >= kMaxNoAnswerResends) return;
    ++steps_.noAnswerResends;
    sendMarked_ = true;
    resendNotice_ = true;
}

void Loader::startNextStep()
{
    const std::uint8_t address = slots_[activeSlot_].address;
    steps_.failureResends = 0;
    steps_.noAnswerResends = 0;
    steps_.watch = kNoAnswerWatchTicks;
    steps_.busy = true;
    if (!steps_.linkOpen) {
        log(nodeText(NodeText::OpenAttempt, address));
        SendLinkOpen(address);
    } else if (!steps_.erased) {
        log(nodeText(NodeText::EraseAttempt, address));
        SendErase();
    } else if (!steps_.startAccepted) {
        log(kSendingStartAddress);
        SendStartAddress(0);
    } else if (!steps_.blocksSent) {
        SendNextBlock();
    } else if (!steps_.linkClosed) {
        log(nodeText(NodeText::CloseAttempt, address));
        SendLinkClose(address);
    } else {
        steps_.busy = false;
        nodeActive_ = false;
        slots_[activeSlot_].result = NodeResult::Programmed;
    }
}

// --- the scan driver

bool Loader::SetStartReason(std::string_view word)
{
    startReason_ = findStartReason(word);
    return startReason_.has_value();
}

void Loader::BeginScan()
{
    scanList_.clear();
    steps_.busy = false;
    scanRequested_ = true;
    scanSent_ = false;
    scanArrived_ = false;
    scanWatchdog_ = kScanWatchdogTicks;
    if (!startReason_) return;
    scanList_.add(startReason_->text);
    scanList_.add(" ");
    scanList_.add("    Searching for it now...");
    scanList_.add(" ");
    startReason_.reset();
}

void Loader::ScanAgain()
{
    scanList_.clear();
    scanRequested_ = true;
    scanSent_ = false;
    scanArrived_ = false;
}

void Loader::driveScan()
{
    if (!scanRequested_ || scanArrived_) return;
    if (!steps_.busy) {
        scanWatchdog_ = kScanWatchdogTicks;
        if (scanSent_) return;
        SendScanRequest();
        scanSent_ = true;
        steps_.busy = true;
        return;
    }
    if (--scanWatchdog_ > 0) return;
    resetNodeState();
}

void Loader::resetNodeState()
{
    steps_ = {};
    nodeActive_ = false;
    nodeFast_ = false;
    held_ = false;
    heldOverTick_ = false;
    currentNode_ = 0;
}

// --- program set

std::optional<fs::path> Loader::diskPath(const std::string& underDisk) const
{
    return paths_.map("\\Hard Disk\\" + underDisk);
}

void Loader::SelectProgramSet(const std::string& name)
{
    hexFiles_.clear();
    for (auto& slot : slots_) slot.fileAvailable = false;
    // Paths are built from the name: only a set's name is taken.
    programSet_ = platform::isProgramSetName(name) ? name : std::string();
    if (programSet_.empty()) return;
    const auto dir = diskPath(name);
    if (!dir) return;
    hexFiles_ = listHexFiles(*dir);
    for (const auto& file : hexFiles_) {
        for (std::size_t i = 0; i < kProgrammableCount; ++i) {
            if (file.name == kProgrammableNodes[i].hexFile) slots_[i].fileAvailable = true;
        }
    }
}

// --- upload dialog

std::vector<std::string> Loader::missingFileWarnings() const
{
    std::vector<std::string> lines;
    for (const std::size_t i : kWarningOrder) {
        if (slots_[i].present && !slots_[i].fileAvailable) lines.emplace_back(kProgrammableNodes[i].missingWarning);
    }
    return lines;
}

std::vector<std::string> Loader::uploadNodeNames() const
{
    std::vector<std::string> names;
    for (const auto& slot : slots_) {
        if (slot.present && slot.fileAvailable) names.emplace_back(nodeName(slot.address));
    }
    return names;
}

void Loader::StartUpload()
{
    uploadLog_.clear();
    log("Starting Program Upload...  Please Wait.");
    log("   ");
    log("Program Selection is " + programSet_);
    log("   ");
    log("  This Program File Contains:");
    for (const auto& file : hexFiles_) log(hexFileLine(file));
    log(std::string(86, '-'));
    for (auto& slot : slots_) {
        slot.programmed = false;
        slot.result = NodeResult::NotReached;
    }
    scanRequested_ = false;
    resetNodeState();
    uploadRunning_ = true;
    runFinished_ = false;
    closeUploadDialog_ = false;
    phase_ = Phase::NextNode;
    highlight_ = -1;
}

std::optional<std::uint8_t> Loader::nodeInProgress() const
{
    if (!uploadRunning_ || !nodeActive_) return std::nullopt;
    return slots_[activeSlot_].address;
}

void Loader::StopUpload()
{
    if (!uploadRunning_) return;
    if (phase_ == Phase::Copy || phase_ == Phase::FinalWait) {
        // Every node took its program; only the dryer programs' copy and the
        // closing pause are left. Stopping here would leave new firmware with
        // the old programs, so the run is finished instead.
        if (phase_ == Phase::Copy) copyProgramFiles();
        phase_ = Phase::NextNode;
        endComplete();
        return;
    }
    const std::optional<std::uint8_t> node = nodeInProgress();
    uploadRunning_ = false;
    nodeActive_ = false;
    runFinished_ = false;
    phase_ = Phase::NextNode;
    log(" ");
    log("UPLOAD STOPPED BY OPERATOR.");
    if (node) {
        slots_[activeSlot_].result = NodeResult::Stopped;
        log(" >> " + std::string(nodeName(*node)) + " is left unprogrammed.");
        // Its link may be open: close it, so the node is not left waiting
        // for blocks. The answer is logged as any close is.
        log(nodeText(NodeText::CloseAttempt, *node));
        steps_ = {};
        held_ = false;
        SendLinkClose(*node);
    }
    endIncomplete();
}

std::optional<double> Loader::uploadProgress() const
{
    if (!uploadRunning_ || !nodeActive_ || !steps_.startAccepted || image_.length == 0) return std::nullopt;
    return 100.0 * static_cast<double>(steps_.bytesSent) / static_cast<double>(image_.length);
}

std::vector<std::uint8_t> Loader::nodesNotProgrammed() const
{
    std::vector<std::uint8_t> nodes;
    for (const auto& slot : slots_) {
        if (slot.present && slot.result != NodeResult::Programmed) nodes.push_back(slot.address);
    }
    return nodes;
}

std::vector<std::uint8_t> Loader::nodesLeftHalfWritten() const
{
    std::vector<std::uint8_t> nodes;
    for (const auto& slot : slots_) {
        if (slot.result == NodeResult::GivenUp || slot.result == NodeResult::Stopped) nodes.push_back(slot.address);
    }
    return nodes;
}

bool Loader::takeUploadDialogClose()
{
    const bool close = closeUploadDialog_;
    closeUploadDialog_ = false;
    return close;
}

std::optional<LoaderMessage> Loader::takeMessage()
{
    if (messages_.empty()) return std::nullopt;
    LoaderMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

// --- the upload sequence driver

void Loader::driveSequence()
{
    if (runFinished_) {
        runFinished_ = false;
        resetNodeState();
        uploadLog_.clear();
        closeUploadDialog_ = true;
        return;
    }
    if (!uploadRunning_ || nodeActive_) return;
    steps_ = {};
    switch (phase_) {
    case Phase::NextNode: takeNextNode(); break;
    case Phase::WaitBeforeNode:
        if (--waitTicks_ <= 0) activatePendingNode();
        break;
    case Phase::Copy:
        copyProgramFiles();
        waitTicks_ = kSequenceWaitTicks;
        phase_ = Phase::FinalWait;
        break;
    case Phase::FinalWait:
        if (--waitTicks_ > 0) break;
        endComplete();
        runFinished_ = true;  // the dialog closes on the next tick
        break;
    }
}

void Loader::takeNextNode()
{
    const auto next = std::find_if(slots_.begin(), slots_.end(), [](const NodeSlot& s) {
        return s.present && s.fileAvailable && !s.programmed;
    });
    if (next == slots_.end()) {
        // The dryer programs go with the firmware only when every node
        // present took it; anything else would leave a mixed dryer.
        const bool anyProgrammed = std::any_of(slots_.begin(), slots_.end(), [](const NodeSlot& s) {
            return s.result == NodeResult::Programmed;
        });
        if (!anyProgrammed || !nodesNotProgrammed().empty()) {
            uploadRunning_ = false;
            endIncomplete();
            return;
        }
        log(kCopyingNotice);
        phase_ = Phase::Copy;
        return;
    }
    const std::size_t index = static_cast<std::size_t>(next - slots_.begin());
    const ProgrammableNode& node = kProgrammableNodes[index];
    const auto path = diskPath(programSet_ + "\\" + std::string(node.hexFile));
    HexResult result;
    result.status = HexStatus::Unreadable;
    if (path) result = LoadHexFile(*path, image_);

    log(node.header);
    log(kBlank);
    log(" - Reading " + std::string(node.hexFile) + " File...");
    log("     Number of Bytes Read:  " + std::to_string(result.bytesRead));
    for (const auto& line : hexResultLines(result)) log(line);
    if (!result.converted()) {
        // A node whose file cannot be used keeps the firmware it has: it is
        // not opened, erased or closed.
        log(" >> " + std::string(nodeName(node.address)) + " will not be programmed.");
        log(kBlank);
        next->programmed = true;
        next->result = NodeResult::Skipped;
        ++highlight_;
        return;
    }
    log(kBlank);
    pendingSlot_ = index;
    waitTicks_ = kSequenceWaitTicks;
    phase_ = Phase::WaitBeforeNode;
}

void Loader::activatePendingNode()
{
    ++highlight_;
    activeSlot_ = pendingSlot_;
    currentNode_ = slots_[activeSlot_].address;
    slots_[activeSlot_].programmed = true;
    nodeActive_ = true;
    nodeFast_ = pace_ == UploadPace::Fast;
    fastSilences_ = 0;
    phase_ = Phase::NextNode;
}

void Loader::endComplete()
{
    uploadRunning_ = false;
    log(" ");
    log(kUploadComplete);
}

namespace {

std::string nodeNames(const std::vector<std::uint8_t>& nodes)
{
    std::string names;
    for (const std::uint8_t node : nodes) {
        names += names.empty() ? "" : ", ";
        names += nodeName(node);
    }
    return names;
}

}  // namespace

void Loader::endIncomplete()
{
    const std::string names = nodeNames(nodesNotProgrammed());
    log(" ");
    log(kFilesNotCopied);
    log(names.empty() ? std::string(kNoNodeFound) : std::string(kUploadNotComplete) + names + ".");
    // A node stopped half-way may not start again: the last word says so.
    if (const auto halfWritten = nodesLeftHalfWritten(); !halfWritten.empty())
        log(nodeNames(halfWritten) + std::string(kProgramAgain));
}

void Loader::copyProgramFiles()
{
    for (const auto& file : kProgramFiles) {
        const std::string name(file.name);
        const std::string source = programSet_ + "\\" + name;
        if (copyReplacing(diskPath(source), diskPath(name))) {
            log(file.copied);
            continue;
        }
        log(file.failed);
        if (file.showsPaths) messages_.push_back({"\\Hard Disk\\" + source, "\\Hard Disk\\" + name});
        messages_.push_back({std::string(file.failed), std::string(kCopyFailureTitle)});
    }
}

}  // namespace pelarin::bootloader
