#pragma once
// What the loader's main window and its dialogs decide: which buttons are
// open, the program-set choice, whether an upload may start, and the
// hand-over to the dryer program. The screens show it and ask it.

#include "bootloader/loader.h"
#include "platform/ce_paths.h"
#include "platform/process.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::bootloader {

inline constexpr std::string_view kLoaderVersionText = "Bootloader Version 0.02";
inline constexpr int kSplashTicks = 50;            // 2.5 s after start-up the splash closes itself
inline constexpr int kHandOverDelayMs = 2500;      // port closed, then this wait, then the launcher

inline constexpr std::string_view kPortFailedText = "COULD NOT OPEN SERIAL PORT";
inline constexpr std::string_view kLauncher = "\\Hard Disk\\StartDryer.exe";
inline constexpr std::string_view kLauncherFailedText =
    "Make sure StartDryer.exe file is properly installed in directory \"Hard Disk\".";
inline constexpr std::string_view kLauncherFailedTitle = " Could not execute Dryer Program!       ";

inline constexpr std::string_view kNoNodeText =
    "The last network scan found no node to program.\n"
    "Press SCAN NETWORK and check the scan report before starting the upload.";
inline constexpr std::string_view kNoNodeTitle = " NO NODES FOUND";
inline constexpr std::string_view kStopTitle = " STOP UPLOAD?";
inline constexpr std::string_view kSetGoneTitle = " PROGRAM SET MISSING";
inline constexpr std::string_view kExitAnywayTitle = " NODE NOT PROGRAMMED... START DRYER ANYWAY?";

// The selection dialog's list: the sets on the disk and the highlighted one.
class SetSelection {
public:
    // Re-reads the sets; the highlight stays on the same set where it still
    // exists, else on the same place, and is none only for an empty list.
    void refresh(const platform::CePaths& paths);
    void setSets(std::vector<std::string> sets);

    const std::vector<std::string>& sets() const { return sets_; }
    int highlight() const { return highlight_; }
    void setHighlight(int index);
    void moveUp();
    void moveDown();
    // The highlighted set, if there is one to take.
    std::optional<std::string> highlighted() const;

private:
    std::vector<std::string> sets_;
    int highlight_ = -1;
};

class LoaderSession {
public:
    LoaderSession(Loader& loader, platform::CePaths paths) : loader_(loader), paths_(std::move(paths)) {}

    // "SCAN NETWORK" was pressed: SELECT PROGRAM opens.
    void scanStarted() { scanStarted_ = true; }
    bool selectProgramEnabled() const { return scanStarted_; }

    // ACCEPT / EXIT: a set is chosen only from a real highlight.
    bool accept(const SetSelection& selection);
    bool setChosen() const { return chosen_.has_value(); }
    const std::optional<std::string>& chosenSet() const { return chosen_; }
    bool startUploadEnabled() const { return setChosen(); }

    struct Refusal {
        std::string text;
        std::string title;
    };
    // The main window's START UPLOAD: the chosen set's files are listed
    // again (they may have changed since ACCEPT); why the upload may not
    // start, if it may not. A set that is no longer a set folder on the disk
    // is unchosen.
    std::optional<Refusal> prepareUpload();

    // The question EXIT asks while a run goes on.
    std::string stopQuestion() const;
    // What EXIT TO DRYER asks when the last run left a node half-written;
    // nothing when it may go on at once.
    std::optional<std::string> exitQuestion() const;

private:
    Loader& loader_;
    platform::CePaths paths_;
    bool scanStarted_ = false;
    std::optional<std::string> chosen_;
};

// Starts `\Hard Disk\StartDryer.exe` with an empty command line and the
// folders in its environment; false when it could not be started.
bool startLauncher(const platform::CePaths& paths, const platform::Environment& environment);

}  // namespace pelarin::bootloader
