/*
 * Runs the installer's main window: its commands put their questions in message boxes, then start
 * a program or a copy, and those that leave also close the window. The modal dialogs run event
 * loops of their own, so timer ticks and posted calls can arrive while a method is still waiting
 * for an answer; the busy checks and the guarded pointer to the search dialog matter for that
 * reason. start() must come first, because the commands use the window it creates.
 */
#include "installer/ui/installer_app.h"

#include "installer/old_sets.h"
#include "installer/set_names.h"
#include "installer/ui/installer_dialogs.h"
#include "installer/ui/installer_ids.h"
#include "platform/process.h"
#include "ui/message_box.h"
#include "ui/post.h"

namespace pelarin::installer {

namespace {

ui::MbButtons toKit(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return ui::MbButtons::Ok;
    case Buttons::YesNo: return ui::MbButtons::YesNo;
    case Buttons::YesNoCancel: return ui::MbButtons::YesNoCancel;
    case Buttons::RetryCancel: return ui::MbButtons::RetryCancel;
    }
    return ui::MbButtons::Ok;
}

ui::MbIcon toKit(Icon i)
{
    switch (i) {
    case Icon::None: return ui::MbIcon::None;
    case Icon::Question: return ui::MbIcon::Question;
    case Icon::Exclamation: return ui::MbIcon::Exclamation;
    case Icon::Information: return ui::MbIcon::Information;
    }
    return ui::MbIcon::None;
}

// An answer outside the list counts as Cancel, so no caller takes it for consent.
Reply fromKit(ui::Answer a)
{
    switch (a) {
    case ui::Answer::Ok: return Reply::Ok;
    case ui::Answer::Cancel: return Reply::Cancel;
    case ui::Answer::Yes: return Reply::Yes;
    case ui::Answer::No: return Reply::No;
    case ui::Answer::Retry: return Reply::Retry;
    }
    return Reply::Cancel;
}

}  // namespace

InstallerApp::InstallerApp(const ProgramOptions& options, InstallerSettings settings, FileAccess& access)
    : options_(options), settings_(settings), access_(access), paths_(options.disk, options.usb), worker_(access)
{
}

InstallerApp::~InstallerApp()
{
    // The stop request goes out before the wait; the other way round, the wait would last for the
    // whole copy.
    secondTimer_.stop();
    worker_.cancel();
    worker_.waitIdle();
}

void InstallerApp::start(bool startTimer)
{
    window_ = std::make_unique<InstallerWindow>(InstallerCommands {
        [this] { startDryer(); },
        [this] { startBootLoader(); },
        [this] { copyFromUsb(); },
        [this] { exitToWindows(); },
        [this] { about(); },
        // A copy in progress is finished (or cancelled) in its own dialog first.
        [this] { return !worker_.busy(); },
    });
    secondTimer_.setObjectName("usb-search-timer");
    secondTimer_.setInterval(settings_.searchTickMs);
    // The window is the connection's context object, so the ticks end with it.
    QObject::connect(&secondTimer_, &QTimer::timeout, window_.get(), [this] { searchTick(); });
    if (startTimer) secondTimer_.start();
    if (options_.fullscreen) window_->showFullScreen();
    else window_->show();
}

Reply InstallerApp::ask(const Question& q)
{
    return fromKit(ui::messageBox(window_.get(), QString::fromStdString(q.text), QString::fromStdString(q.caption),
                                  toKit(q.buttons), toKit(q.icon)));
}

void InstallerApp::end()
{
    ended_ = true;
    window_->close();
}

void InstallerApp::startProgram(const char* panelPath, std::string_view name)
{
    // Never while a copy writes the files the program would read.
    worker_.waitIdle();
    const auto program = paths_.map(panelPath);
    // The installer ends even when the program did not start, once the message has been answered.
    if (!program || !platform::startDetached(*program, {}, folderEnvironment(options_))) ask(startFailedQuestion(name));
    end();
}

void InstallerApp::startDryer() { startProgram("\\Hard Disk\\StartDryer.exe", "StartDryer"); }

void InstallerApp::startBootLoader() { startProgram("\\Hard Disk\\BootLoader.exe", "BootLoader"); }

void InstallerApp::exitToWindows()
{
    if (ask(exitToWindowsQuestion()) != Reply::Yes) return;
    worker_.waitIdle();
    const auto program = findProgram(options_.fileManager.empty() ? "xdg-open" : options_.fileManager);
    const auto folder = paths_.map("\\hard disk\\");
    if (program.empty() || !folder || !platform::startDetached(program, {folder->string()}, folderEnvironment(options_)))
        ask(fileManagerFailedQuestion());
    end();
}

void InstallerApp::about()
{
    AboutDialog dialog;
    dialog.setOwner(window_.get());
    dialog.exec();
}

void InstallerApp::copyFromUsb()
{
    if (worker_.busy()) return;
    // Each answer that says "try again" comes back here.
    for (;;) {
        // Looked up again on every round: the drive may have been pulled out while a question was
        // open, so even after a successful search the loop starts over instead of going straight
        // to the sets.
        if (!paths_.usbPresent()) {
            if (ask(noDriveQuestion()) != Reply::Yes || !searchForDrive()) return;
            if (ask(driveFoundQuestion()) != Reply::Yes) return;
            continue;
        }
        const std::vector<std::string> sets = listProgramSets(options_.usb);
        if (sets.empty()) {
            if (ask(noSetsQuestion()) == Reply::Retry) continue;
            return;
        }
        if (sets.size() == 1) {
            if (ask(oneSetQuestion(sets.front())) == Reply::Yes) copySet(sets.front());
            return;
        }
        // Yes copies the newest set, the last in the list; No opens the list; any other reply
        // leaves without copying.
        const Reply reply = ask(severalSetsQuestion(sets.size(), sets.back()));
        if (reply == Reply::Yes) copySet(sets.back());
        else if (reply == Reply::No) chooseSet(sets);
        return;
    }
}

bool InstallerApp::searchForDrive()
{
    UsbSearchDialog dialog([this] { search_.stop(); });
    dialog.setOwner(window_.get());
    // Set only while the dialog lives in this stack frame. exec() blocks here, and meanwhile
    // searchTick() and driveNotDetected() reach the dialog through this pointer and end it with a
    // result.
    searchDialog_ = &dialog;
    search_.start();
    const int result = dialog.exec();
    search_.stop();
    searchDialog_ = nullptr;
    return result == UsbSearchDialog::Found;
}

void InstallerApp::searchTick()
{
    const UsbSearch::Tick tick = search_.tick([this] { return paths_.usbPresent(); });
    if (!searchDialog_ || tick == UsbSearch::Tick::Idle) return;
    searchDialog_->setProgress(search_.ticks());
    // This makes the exec() in searchForDrive() return Found, which sends copyFromUsb() on to its
    // next question.
    if (tick == UsbSearch::Tick::Found) searchDialog_->done(UsbSearchDialog::Found);
    // The search has stopped, so no later tick asks again; the question runs
    // from the event loop, never inside this timer's callback.
    if (tick == UsbSearch::Tick::TimedOut) ui::post(searchDialog_, [this] { driveNotDetected(); });
}

void InstallerApp::driveNotDetected()
{
    // This call was posted, so the dialog may have closed before it ran.
    if (!searchDialog_) return;
    if (ask(driveNotDetectedQuestion()) == Reply::Retry) {
        search_.start();
        // The question ran an event loop in which the dialog could have gone, so the pointer is
        // checked again.
        if (searchDialog_) searchDialog_->setProgress(0);
        return;
    }
    if (searchDialog_) searchDialog_->done(UsbSearchDialog::Cancelled);
}

void InstallerApp::chooseSet(const std::vector<std::string>& sets)
{
    // The copy runs inside the dialog's own key handler, so the list stays open beneath the copy
    // log until the copy has ended.
    SetSelectionDialog dialog(sets, [this](const std::string& set) { copySet(set); });
    dialog.setOwner(window_.get());
    dialog.exec();
}

void InstallerApp::copySet(const std::string& set)
{
    if (worker_.busy()) return;
    // Before the old sets are counted: a set left aside by a cut copy is back.
    restoreInterruptedReplacements(options_.disk);
    checkOldSets(options_.disk, [this](const Question& q) { return ask(q); }, access_);
    // Off while the copy dialog's event loop runs. Whether or not start() succeeds, control
    // reaches the line below that turns it on again.
    window_->button(kCopyFromUsbButton)->setEnabled(false);
    if (worker_.start({set, options_.usb, options_.disk, settings_.copyPause})) {
        CopyDialog dialog(worker_, settings_.logPollMs);
        dialog.setOwner(window_.get());
        dialog.exec();
        // The dialog ends on its own only once the copy has; when the program
        // is ending instead, a copy whose set is not in place yet is stopped.
        if (!dialog.report()) worker_.cancel();
        // Waits after a finished report too, so that the worker is idle before the button comes
        // back.
        worker_.waitIdle();
    }
    window_->button(kCopyFromUsbButton)->setEnabled(true);
}

}  // namespace pelarin::installer
