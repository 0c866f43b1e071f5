/*
 * Gives the installer's logic and its screens a shared vocabulary: a Question describes a message
 * box as plain data, and a Reply is what comes back. The logic can therefore ask without knowing
 * how the box is drawn. Fixed wording is kept as compile-time string views, while wording that
 * takes a name or number is built by functions that return their own strings.
 */
#pragma once
// The installer's fixed texts, its questions and the lines of the copy log.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelarin::installer {

// The choice limits the replies that make sense: YesNoCancel goes with Yes, No and Cancel.
enum class Buttons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Question, Exclamation, Information };
// One type serves all the button sets. Code that asks tests for the reply that permits the action,
// as the deletion of old sets does with Yes, so that another reply changes nothing.
enum class Reply { Ok, Cancel, Yes, No, Retry };

// A message box as the logic asks it; the screens show it.
struct Question {
    // An owned string, so the question stays valid after the names it was built from are gone.
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;

    // Compares all four members, so even a different space in the text makes two questions
    // unequal.
    bool operator==(const Question&) const = default;
};

namespace texts {

inline constexpr std::string_view kMainTitle = "Copy Dryer Files";
inline constexpr std::string_view kAboutTitle = "About CopyPelarinFiles";
inline constexpr std::string_view kAboutText = "Copy Dryer Files Ver 0.02";

inline constexpr std::string_view kSearchTitle = "Searching for USB flash drive...";
inline constexpr std::string_view kSearchWait = "Searching... Please wait.";
inline constexpr std::string_view kSearchHint1 = "Make sure drive is plugged into display.  If not,";
inline constexpr std::string_view kSearchHint2 = "please insert drive and wait.";
inline constexpr std::string_view kSelectTitle = "Select file to copy from USB to Dryer";
inline constexpr std::string_view kBottomFile = "(Bottom File)";
inline constexpr std::string_view kCopyTitle = "Copying dryer files from USB flash drive.";

}  // namespace texts

// The questions, in the order the installer may ask them.
Question startFailedQuestion(std::string_view program);  // "StartDryer" or "BootLoader"
Question fileManagerFailedQuestion();
Question exitToWindowsQuestion();
Question noDriveQuestion();
Question noSetsQuestion();
Question oneSetQuestion(std::string_view set);
Question severalSetsQuestion(std::size_t count, std::string_view mostRecent);
Question driveFoundQuestion();
Question driveNotDetectedQuestion();
Question tooManyOldSetsQuestion();
Question deleteSetQuestion(std::string_view set);
Question lowMemoryQuestion(std::uint64_t freeKb);
Question deleteFailedQuestion(std::string_view set, std::string_view reason);

// Below this much free space on the disk, in kB, the installer offers to delete old sets.
inline constexpr std::uint64_t kLowSpaceKb = 6144;

// Lines of the copy log.
namespace log {

std::string copying(std::string_view set, std::string_view file);
inline constexpr std::string_view kInstallingBootLoader = "Installing Bootloader.exe to Hard Disk";
inline constexpr std::string_view kAttemptingSystemFiles = "Attempting to Install System Files.";
inline constexpr std::string_view kInstallingNkBin = "Installing \\Hard Disk\\nk.bin";
inline constexpr std::string_view kInstallingConfigSys = "\\Hard Disk\\config.sys";
// A line of spaces that sets the closing lines of the log apart.
inline constexpr std::string_view kBlank = "       ";
inline constexpr std::string_view kComplete = "       Dryer program transfer is complete.  PRESS OK.";
inline constexpr std::string_view kRemoveDrive = "NOTE:  Remove USB flash drive!";

std::string skipped(std::string_view set, std::string_view file, std::string_view why);
std::string failed(std::string_view what, std::string_view file, std::string_view reason);
std::string missing(std::string_view file);
std::string notEnoughSpace(std::uint64_t neededKb, std::uint64_t freeKb);
inline constexpr std::string_view kSetNotCopied =
    "       TRANSFER FAILED.  The program set on the Hard Disk was not changed.  PRESS OK.";
// `problems` counts files, not log lines: a folder that cannot be created gives one line but
// counts each file meant for it.
std::string incomplete(int problems);
inline constexpr std::string_view kCancelling = "Cancelling...  Please wait.";
// Ends the log of a run that was stopped before its set was put in place.
inline constexpr std::string_view kCancelled = "Copy cancelled.  The Hard Disk was not changed.";
inline constexpr std::string_view kCancelTooLate = "CANCEL came after the program set was put in place: the copy went on to its end.";

}  // namespace log

}  // namespace pelarin::installer
