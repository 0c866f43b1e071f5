#pragma once
// BootLoader's start-up, its 50 ms timer and the four steps of its main
// window: the engine (bootloader/loader.h) does the protocol, this wires it
// to the screens. At the fast pace the port's readiness (a socket notifier)
// hands each answer to the engine as it completes, and a short timer sends
// the next frame after the line's turn-around gap. Everything runs on the
// user-interface thread; modal runs start from touches or from posted work,
// never inside a timer.

#include "bootloader/loader.h"
#include "bootloader/loader_session.h"
#include "bootloader/log_sink.h"
#include "platform/ce_paths.h"
#include "platform/options.h"
#include "ui/panel_surface.h"

#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelarin::bootloader::ui {

class LoaderWindow;
class ScanDialog;
class SelectDialog;
class SplashDialog;
class UploadDialog;
class WarningListDialog;

inline constexpr int kLoaderTimerId = 1;

class BootLoaderApp {
public:
    // `options.positional` may hold the reason word. `pace` overrides the
    // stored upload pace (the command line's choice).
    explicit BootLoaderApp(const platform::ProgramOptions& options, std::optional<UploadPace> pace = std::nullopt);
    ~BootLoaderApp();

    struct StartOptions {
        bool openPort = true;    // false: the port stays closed (tests attach their own)
        bool startTimer = true;  // false: the caller ticks
        bool splash = true;      // false: no splash (tests that tick by hand)
    };
    // The start-up routine.
    void start(StartOptions how);
    void start() { start(StartOptions {}); }
    // The work of one 50 ms tick.
    void tick();

    // What ends the program once the dryer program is started (default: quit the event loop).
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    Loader& loader() { return loader_; }
    LoaderSession& session() { return session_; }
    const LogList& scanList() const { return scanList_; }
    const LogList& uploadLog() const { return uploadLog_; }
    pelarin::ui::PanelSurface* surface() { return &surface_; }
    LoaderWindow* mainWindow() const { return window_; }
    ScanDialog* scanDialog() const { return scan_.get(); }
    SelectDialog* selectDialog() const { return select_.get(); }
    UploadDialog* uploadDialog() const { return upload_.get(); }
    WarningListDialog* warningDialog() const { return warnings_.get(); }
    SplashDialog* splashDialog() const { return splash_.get(); }
    int ticks() const { return ticks_; }

    // The main window's four steps.
    void scanNetwork();
    void selectProgram();
    void startUpload();
    void exitToDryer();
    // The main window's buttons and chosen set as the session has them.
    void refreshButtons();

private:
    void showSplash();
    void opening();
    void showMessages();
    void handOver();
    // The fast pace: bytes arrived; and what to watch and send next.
    void react();
    void paceSync();
    void watchPort();

    platform::ProgramOptions options_;
    platform::CePaths paths_;
    LogList scanList_;
    LogList uploadLog_;
    Loader loader_;
    LoaderSession session_;
    bool reasonGiven_ = false;

    pelarin::ui::PanelSurface surface_;
    LoaderWindow* window_ = nullptr;
    std::unique_ptr<SplashDialog> splash_;
    std::unique_ptr<ScanDialog> scan_;
    std::unique_ptr<SelectDialog> select_;
    std::unique_ptr<WarningListDialog> warnings_;
    std::unique_ptr<UploadDialog> upload_;

    QTimer timer_;
    QTimer gap_;  // the line's turn-around before a fast frame
    std::unique_ptr<QSocketNotifier> readable_;
    std::uint64_t quietAfter_ = ~std::uint64_t {0};  // readable without bytes after this frame: stop watching
    int ticks_ = 0;
    bool splashWanted_ = true;
    bool splashPosted_ = false;
    bool splashDone_ = false;
    bool portOpen_ = true;
    bool openingAfterSplash_ = false;
    bool leaving_ = false;
    bool askingExit_ = false;
    std::deque<LoaderMessage> messages_;
    bool messagesPosted_ = false;
    std::function<void()> quit_;
};

}  // namespace pelarin::bootloader::ui
