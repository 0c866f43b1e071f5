#pragma once
// One copy of a program set from the USB drive to the disk, with the boot
// loader, the system files, the help pictures and the manuals.
//
// The set never appears half-copied under its name: it is copied into a
// staging folder beside it (a name no program takes for a set), checked, and
// then swapped with the old folder of that name in one rename. Files that
// replace ones in use are written beside them and renamed over them. A stop
// is honoured until the set is in place; after that the run completes.

#include "installer/file_ops.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace pelarin::installer {

enum class CopyStage { Checking, CopyingSet, PlacingSet, Installing, Finished };
enum class CopyOutcome {
    Complete,    // everything copied
    Incomplete,  // the set is in place, some installed file is not
    Failed,      // the set was not put in place; the disk is as it was
    Cancelled,   // stopped before the set was put in place; the disk is as it was
};

struct CopyJob {
    std::string set;  // the set's name as listed on the drive
    std::filesystem::path usb;
    std::filesystem::path disk;
    // After each copied file, so that the operator can follow the list.
    std::chrono::milliseconds pause {1000};
};

class CopySink {
public:
    virtual ~CopySink() = default;
    virtual void line(const std::string& text) = 0;
    virtual void stage(CopyStage stage) = 0;
};

// A stop request, and pauses that end early when one comes.
class StopSignal {
public:
    void request();
    void reset();
    bool requested() const { return flag_.load(); }
    const std::atomic<bool>& flag() const { return flag_; }
    // Waits `duration`; true when a stop ended the wait.
    bool pause(std::chrono::milliseconds duration);

private:
    std::atomic<bool> flag_ {false};
    std::mutex mutex_;
    std::condition_variable cv_;
};

struct CopyReport {
    CopyOutcome outcome = CopyOutcome::Failed;
    int problems = 0;
};

CopyReport runCopy(const CopyJob& job, CopySink& sink, StopSignal& stop, FileAccess& access = realFileAccess());

// The folder beside the target that a set is copied into first.
std::string stagingName(const std::string& set);

// Where a file system cannot swap two folders, the old set steps aside before
// the new one is renamed in; a power cut between the two leaves no folder
// under the set's name. This puts such an old set back (or removes it when
// the new one did arrive); one log line for each set restored.
std::vector<std::string> restoreInterruptedReplacements(const std::filesystem::path& disk);

}  // namespace pelarin::installer
