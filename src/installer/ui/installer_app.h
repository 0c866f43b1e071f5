#pragma once
// CopyPelarinFiles: its main window, the one-second timer of the USB search,
// the copy worker, and what each button does.

#include "installer/copy_worker.h"
#include "installer/installer_texts.h"
#include "installer/options.h"
#include "installer/usb_search.h"
#include "installer/ui/installer_window.h"
#include "platform/ce_paths.h"

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

namespace pelarin::installer {

class UsbSearchDialog;

struct InstallerSettings {
    // After each copied file, so that the operator can follow the log.
    std::chrono::milliseconds copyPause {1000};
    // How often the copy log takes the worker's news.
    int logPollMs = 50;
    int searchTickMs = 1000;
};

class InstallerApp {
public:
    explicit InstallerApp(const ProgramOptions& options, InstallerSettings settings = {},
                          FileAccess& access = realFileAccess());
    // Waits for a running copy (one whose set is not in place yet is stopped).
    ~InstallerApp();

    // Shows the window and starts the one-second timer.
    void start(bool startTimer = true);
    InstallerWindow* window() const { return window_.get(); }
    CopyWorker& worker() { return worker_; }
    UsbSearch& search() { return search_; }
    // The installer has closed (after starting a program, leaving, or E&xit).
    bool ended() const { return ended_; }

    void startDryer();
    void startBootLoader();
    void exitToWindows();
    void copyFromUsb();
    void about();
    // One tick of the one-second timer.
    void searchTick();

private:
    Reply ask(const Question& q);
    // The USB search dialog, run until the drive is found (true) or the search ends.
    bool searchForDrive();
    void driveNotDetected();
    void copySet(const std::string& set);
    void chooseSet(const std::vector<std::string>& sets);
    void startProgram(const char* panelPath, std::string_view name);
    void end();

    ProgramOptions options_;
    InstallerSettings settings_;
    FileAccess& access_;
    platform::CePaths paths_;
    CopyWorker worker_;
    UsbSearch search_;
    std::unique_ptr<InstallerWindow> window_;
    QPointer<UsbSearchDialog> searchDialog_;
    QTimer secondTimer_;
    bool ended_ = false;
};

}  // namespace pelarin::installer
