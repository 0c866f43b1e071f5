#pragma once
// The loader's fixed texts: node names, the per-node log text tables, the
// programmable nodes with their files and headers, and the start reasons.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelarin::bootloader {

inline constexpr std::uint8_t kMaxNodeAddress = 15;

// The node's name in the log, by address; " Invalid Node" for 0 and for
// anything above 15.
std::string_view nodeName(std::uint8_t address);

enum class NodeText { OpenAttempt, CloseAttempt, LinkOpen, LinkClosed, LinkFailed, EraseAttempt, EraseDone, EraseFailed };

// One entry of a log text table: start, node name and end; entry 0 (and any
// address beyond 15) is the table's invalid-node text.
std::string nodeText(NodeText text, std::uint8_t address);

// The nodes that take firmware, in upload order.
struct ProgrammableNode {
    std::uint8_t address;
    std::string_view hexFile;         // file name in the program set
    std::string_view header;          // first line of its part of the upload log
    std::string_view missingWarning;  // when present without a file
};

inline constexpr std::size_t kProgrammableCount = 9;

inline constexpr std::array<ProgrammableNode, kProgrammableCount> kProgrammableNodes {{
    {1, "DI.HEX", "***** UPLOADING PROGRAM TO DISPLAY I/O NODE *****",
     "Display IO Program File Not present... Display IO will not be programmed!"},
    {2, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #1 Program File Not present... Fan/Heater #1 will not be progammed!"},
    {3, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #2 Program File Not present... Fan/Heater #2 will not be progammed!"},
    {4, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #3 Program File Not present... Fan/Heater #3 will not be progammed!"},
    {5, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #4 Program File Not present... Fan/Heater #4 will not be progammed!"},
    {6, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #5 Program File Not present... Fan/Heater #5 will not be progammed!"},
    {7, "FH.HEX", "***** UPLOADING PROGRAM TO FAN/HEATER NODE *****",
     "Fan/Heater #6 Program File Not present... Fan/Heater #6 will not be progammed!"},
    {14, "MI.HEX", "***** UPLOADING PROGRAM TO MAIN I/O NODE *****",
     "Main IO Program File Not present... Main IO will not be programmed!"},
    {15, "MC.HEX", "***** UPLOADING PROGRAM TO MOISTURE CONTROL NODE *****",
     "Moisture Control Program File not present... M/C will not be programmed!"},
}};

// The missing-file warnings list the nodes in this order (indexes into kProgrammableNodes).
inline constexpr std::array<std::size_t, kProgrammableCount> kWarningOrder {0, 7, 8, 1, 2, 3, 4, 5, 6};

// The reason word BootLoader may be started with, and the text it adds to the scan list.
struct StartReason {
    std::string_view word;
    std::string_view text;
};

inline constexpr std::array<StartReason, 6> kStartReasons {{
    {"MAIN_IO_MISSING", "Could not locate Main I/O."},
    {"DISPLAY_IO_MISSING", "Could not locate Display I/O."},
    {"NO_FAN_HEATER_PRESENT", "Could not locate any Fan/Heaters."},
    {"INVALID_FH_ADDRESS", "A Fan/Heater address is set incorrectly."},
    {"CONFLICTING_FH_ADDRESS", "More than one Fan/Heater has same address setting."},
    {"DIFFERING_SW_VERSIONS", "Not all the nodes (boards) have same software version."},
}};

std::optional<StartReason> findStartReason(std::string_view word);

// Texts of the protocol and the sequence.
inline constexpr std::string_view kBlank = "  ";
inline constexpr std::string_view kNoResponse = "No Response From Display I/O.";
inline constexpr std::string_view kTryingAgain = "No Response... Trying Again.";
inline constexpr std::string_view kScanInProgress = "Scan of Network in Progress...";
inline constexpr std::string_view kSendingStartAddress = " << Sending Flash Starting Address...";
inline constexpr std::string_view kStartAccepted = " >> Flash Start Address Accepted.";
inline constexpr std::string_view kStartNotAccepted = " >> Flash Start Address NOT Accepted.";
inline constexpr std::string_view kWriteFailed = " >> Flash Write Failed!";
inline constexpr std::string_view kTerminated = "PROGRAMMING TERMINATED... MOVING ON TO NEXT NODE.";
inline constexpr std::string_view kCopyingNotice =
    "Copying Dryer.exe, PelarinDryer.exe, StartDryer.exe to Hard Disk...  Please Wait.";
inline constexpr std::string_view kUploadComplete = "PROGRAM UPLOAD TO DRYER COMPLETE.";
// A node that failed at the fast pace is programmed again at the original one.
std::string fastFallbackText(std::uint8_t address);
// The end of a run that left a present node unprogrammed; the names follow.
inline constexpr std::string_view kFilesNotCopied =
    "Dryer.exe, PelarinDryer.exe, StartDryer.exe NOT copied to Hard Disk.";
inline constexpr std::string_view kUploadNotComplete = "PROGRAM UPLOAD NOT COMPLETE... NOT PROGRAMMED: ";
inline constexpr std::string_view kNoNodeFound = "PROGRAM UPLOAD NOT COMPLETE... THE LAST SCAN FOUND NO NODE TO PROGRAM.";
// After the names of the nodes a run left half-written (given up or stopped
// while being programmed).
inline constexpr std::string_view kProgramAgain = " MUST BE PROGRAMMED AGAIN BEFORE THE DRYER IS STARTED.";
inline constexpr std::string_view kCopyFailureTitle = " FILE COPY FAILURE";

// The dryer program files copied from the set to the disk after the nodes.
struct ProgramFile {
    std::string_view name;
    std::string_view copied;  // added to the upload log
    std::string_view failed;  // message box
    bool showsPaths;          // a failure first shows the source path, titled with the target path
};

inline constexpr std::array<ProgramFile, 3> kProgramFiles {{
    {"Dryer.exe", "Dryer.exe successfully copied to Hard Disk.", "Failure to copy Dryer.exe to Hard Disk!", true},
    {"StartDryer.exe", "StartDryer.exe successfully copied to Hard Disk.",
     "Failure to copy StartDryer.exe to Hard Disk!", false},
    {"PelarinDryer.exe", "PelarinDryer.exe successfully copied to Hard Disk.",
     "Failure to copy PelarinDryer.exe to Hard Disk!", false},
}};

}  // namespace pelarin::bootloader
