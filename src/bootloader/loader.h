#pragma once
// The firmware loader engine: the loader frames to the Display I/O node, the
// per-node step machine that opens, erases, addresses, writes and closes a
// node, the network scan, and the upload sequence over the nodes of a program
// set. Everything happens in LoaderTick, called every 50 ms; waits are counted
// in those ticks, so nothing here blocks. At the fast pace the driver also
// calls LoaderReact when bytes arrive, so that a node's next frame follows
// its answer at once instead of on a later tick; the frames, resends and
// give-up rules are the same at both paces. The dialogs show the two log
// lists and call the operations below for their buttons.

#include "bootloader/hex_file.h"
#include "bootloader/loader_port.h"
#include "bootloader/loader_texts.h"
#include "bootloader/log_sink.h"
#include "bootloader/program_sets.h"
#include "platform/ce_paths.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

// Time, in ticks of the 50 ms timer.
inline constexpr int kTickMilliseconds = 50;
inline constexpr int kAnswerTimeoutTicks = 100;  // 5 s: "No Response From Display I/O."
inline constexpr int kNoAnswerWatchTicks = 50;   // 2.5 s: the step is sent again
inline constexpr int kMaxNoAnswerResends = 10;
inline constexpr int kMaxFailureResends = 5;     // the seventh negative answer gives the node up
inline constexpr int kScanWatchdogTicks = 200;
inline constexpr int kSequenceWaitTicks = 40;    // the sequence's 2-second waits

// When a node's frames go out. Original: one step per 50 ms tick, a 64 KiB
// node in about 52 s. Fast: each frame as soon as the whole answer to the
// last one is in, after a short gap for the line to turn around; a 64 KiB
// node in about 20 s, the line's own limit.
enum class UploadPace { Fast, Original };
inline constexpr int kInterFrameGapMs = 2;
// A node that leaves this many steps unanswered at the fast pace is
// programmed again from the start at the original pace.
inline constexpr int kFastSilencesBeforeFallback = 2;

inline constexpr std::size_t kReceiveCapacity = 200;
inline constexpr std::size_t kBlockSize = 256;
inline constexpr std::size_t kFrameCapacity = 3 + kBlockSize + 2;

// Command codes of the loader frames; an answer carries the code plus 0x80.
inline constexpr std::uint8_t kCodeLink = 1;
inline constexpr std::uint8_t kCodeErase = 2;
inline constexpr std::uint8_t kCodeStartAddress = 3;
inline constexpr std::uint8_t kCodeWriteBlock = 4;
inline constexpr std::uint8_t kCodeScan = 5;
inline constexpr std::uint8_t kAnswerFlag = 0x80;

// Answer sizes the loader waits for, by command.
inline constexpr std::size_t kLinkAnswerSize = 6;
inline constexpr std::size_t kEraseAnswerSize = 7;
inline constexpr std::size_t kStartAddressAnswerSize = 6;
inline constexpr std::size_t kWriteAnswerSize = 5;
inline constexpr std::size_t kScanAnswerSize = 164;

// How an upload run left a node.
enum class NodeResult {
    NotReached,  // not handled (yet), or no file for it
    Programmed,  // opened, erased, written and closed
    GivenUp,     // refused or stayed silent until the loader gave up
    Skipped,     // its HEX file could not be used
    Stopped,     // the operator stopped the run while it was being programmed
};

// One programmable node: found by the last scan, has a file in the chosen
// set, already handled in this upload run, and how that went.
struct NodeSlot {
    std::uint8_t address = 0;
    bool present = false;
    bool fileAvailable = false;
    bool programmed = false;
    NodeResult result = NodeResult::NotReached;
};

// A message box the dialogs are to show (copy failures).
struct LoaderMessage {
    std::string text;
    std::string title;
};

class Loader {
public:
    Loader(platform::CePaths paths, LogSink& scanList, LogSink& uploadLog);
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // --- the port
    // Opens the serial device with the loader's line settings; false when it
    // cannot be opened (the loader then runs on and gets no answers).
    bool LoaderOpenPort(const std::string& device);
    // Talks through another port instead (tests, benchmarks); null for none.
    void attachPort(LoaderPort* port) { port_ = port; }
    void closePort();
    // What to watch for the port's bytes (-1: none to watch).
    int portHandle() const { return port_ ? port_->handle() : -1; }

    // --- frame builders: each resets the receive state, fills the transmit
    // buffer, sets the answer length, appends the CRC and marks the frame for
    // sending at the end of the tick.
    void SendLinkOpen(std::uint8_t node);
    void SendLinkClose(std::uint8_t node);
    void SendErase();
    void SendStartAddress(std::uint8_t address);
    void SendNextBlock();
    void SendScanRequest();

    // The work of one 50 ms tick: receive, upload sequence driver, per-node
    // step machine, scan driver, answer handling, sending.
    void LoaderTick();

    // --- the fast pace
    void setUploadPace(UploadPace pace) { pace_ = pace; }
    UploadPace uploadPace() const { return pace_; }
    // The node being programmed goes at the fast pace (not fallen back).
    bool nodeFast() const { return uploadRunning_ && nodeActive_ && nodeFast_; }
    // Bytes may have arrived: at the fast pace, takes them and, once the whole
    // answer is in, handles it and prepares the node's next frame, which is
    // then held for the gap. True when it took any byte.
    bool LoaderReact();
    // The answer a fast node's frame waits for is not all in yet.
    bool listening() const { return nodeFast() && waiting_ && rxCount_ < answerSize_; }
    // A frame waits out the gap after the answer; LoaderSendHeld sends it.
    // The second tick after also sends it, should the driver not.
    bool frameHeld() const { return held_; }
    void LoaderSendHeld();
    // Frames written so far (a new one means a new answer to wait for).
    std::uint64_t framesSent() const { return framesSent_; }

    // --- scan dialog
    // Remembers a start reason word; false when it is none of the six.
    bool SetStartReason(std::string_view word);
    // The dialog opens: clears the list, resets the scan and requests one;
    // shows the start reason the first time.
    void BeginScan();
    void ScanAgain();
    void EndScan() { scanRequested_ = false; }
    bool scanResultArrived() const { return scanArrived_; }

    // --- program set
    // Chooses `\Hard Disk\<name>` and lists its HEX files (up to 50), which
    // decides the nodes' file-available flags.
    void SelectProgramSet(const std::string& name);
    const std::string& programSet() const { return programSet_; }
    const std::vector<HexFileEntry>& hexFiles() const { return hexFiles_; }

    // --- upload dialog
    // The warning lines for present nodes without a file; empty when none.
    std::vector<std::string> missingFileWarnings() const;
    // The node list: present nodes with a file, in upload order.
    std::vector<std::string> uploadNodeNames() const;
    // "START UPLOAD": the log's heading, then the sequence starts.
    void StartUpload();
    // "EXIT" (after the operator confirmed): the sequence stops at once, the
    // log names the node left unprogrammed and its link is closed.
    void StopUpload();
    // The node a stop would leave unprogrammed: the one being programmed now.
    std::optional<std::uint8_t> nodeInProgress() const;

    bool uploadRunning() const { return uploadRunning_; }
    bool nodeActive() const { return nodeActive_; }
    // Share of the active node's image sent, 0 to 100; empty while no node is written.
    std::optional<double> uploadProgress() const;
    // The present nodes this run has not programmed, in upload order.
    std::vector<std::uint8_t> nodesNotProgrammed() const;
    // The nodes the last run left half-written: given up, or stopped while
    // being programmed. They must be programmed again before the dryer runs.
    std::vector<std::uint8_t> nodesLeftHalfWritten() const;
    // Index into uploadNodeNames() of the node being handled; -1 before the first.
    int uploadHighlight() const { return highlight_; }
    // True once, on the tick after a finished run: the upload dialog closes.
    bool takeUploadDialogClose();
    std::optional<LoaderMessage> takeMessage();

    // --- state
    const std::array<NodeSlot, kProgrammableCount>& nodeSlots() const { return slots_; }
    NodeSlot& nodeSlot(std::size_t index) { return slots_.at(index); }
    bool interfacePresent(std::size_t index) const { return interfacePresent_.test(index); }
    // A frame went out and nothing of its answer has arrived yet.
    bool awaitingAnswer() const { return waiting_ && rxCount_ == 0; }
    const HexImage& image() const { return image_; }
    // Clears the per-node upload state (also done at start-up).
    void resetNodeState();

private:
    struct NodeSteps {
        bool linkOpen = false;
        bool erased = false;
        bool startAccepted = false;
        bool blocksSent = false;
        bool linkClosed = false;
        bool busy = false;    // a request is outstanding
        bool failed = false;  // a negative answer came
        std::size_t bytesSent = 0;
        std::uint8_t block = 0;
        int failureResends = 0;
        int closedOpens = 0;  // opens answered with 0; kept across the step's restarts
        int noAnswerResends = 0;
        int watch = kNoAnswerWatchTicks;
    };

    enum class Phase { NextNode, WaitBeforeNode, Copy, FinalWait };

    void receive();
    void readAvailable();
    void driveSequence();
    void takeNextNode();
    void activatePendingNode();
    void copyProgramFiles();
    void endComplete();
    void endIncomplete();
    void giveUpNode();
    void fallBack();
    bool stepAfterAnswer();
    void continueFast();
    void stepNode();
    void startNextStep();
    void driveScan();
    void handleAnswer();
    void linkAnswer();
    void scanAnswer();
    void send();
    void transmit();

    void resetReceive();
    void finishFrame(std::size_t length, std::size_t answerSize);
    // A frame whose length byte is its payload size (all but the write block).
    void shortFrame(std::uint8_t code, std::initializer_list<std::uint8_t> payload, std::size_t answerSize);
    void logBoth(std::string_view line);
    void log(std::string_view line) { uploadLog_.add(line); }
    std::optional<std::filesystem::path> diskPath(const std::string& underDisk) const;

    platform::CePaths paths_;
    LogSink& scanList_;
    LogSink& uploadLog_;
    SerialLoaderPort serial_;
    LoaderPort* port_ = nullptr;

    // Transmit buffer: one frame, kept so that a resend repeats it unchanged.
    std::array<std::uint8_t, kFrameCapacity> tx_ {};
    std::size_t txLength_ = 0;
    std::size_t answerSize_ = 0;
    bool sendMarked_ = false;
    bool resendNotice_ = false;
    bool held_ = false;          // marked by LoaderReact: waits for the gap
    bool heldOverTick_ = false;  // a tick has passed since
    std::uint64_t framesSent_ = 0;

    UploadPace pace_ = UploadPace::Original;
    bool nodeFast_ = false;
    int fastSilences_ = 0;

    std::array<std::uint8_t, kReceiveCapacity> rx_ {};
    std::size_t rxCount_ = 0;
    bool waiting_ = false;
    bool complete_ = false;
    int timeout_ = 0;

    std::array<NodeSlot, kProgrammableCount> slots_ {};
    std::bitset<6> interfacePresent_;
    NodeSteps steps_;
    std::uint8_t currentNode_ = 0;  // the node the log texts of answers name
    std::size_t activeSlot_ = 0;
    bool nodeActive_ = false;
    HexImage image_;

    bool scanRequested_ = false;
    bool scanSent_ = false;
    bool scanArrived_ = false;
    int scanWatchdog_ = kScanWatchdogTicks;
    std::optional<StartReason> startReason_;

    std::string programSet_;
    std::vector<HexFileEntry> hexFiles_;

    bool uploadRunning_ = false;
    bool runFinished_ = false;
    bool closeUploadDialog_ = false;
    Phase phase_ = Phase::NextNode;
    int waitTicks_ = 0;
    std::size_t pendingSlot_ = 0;
    int highlight_ = -1;
    std::deque<LoaderMessage> messages_;
};

}  // namespace pelarin::bootloader
