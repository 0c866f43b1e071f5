#include "bootloader/ui/bootloader_app.h"

#include "bootloader/upload_pace.h"
#include "bootloader/ui/loader_controls.h"
#include "bootloader/ui/loader_window.h"
#include "bootloader/ui/scan_dialog.h"
#include "bootloader/ui/select_dialog.h"
#include "bootloader/ui/splash_dialog.h"
#include "bootloader/ui/upload_dialog.h"
#include "bootloader/ui/warning_list_dialog.h"
#include "ui/message_box.h"
#include "ui/post.h"

#include <QCoreApplication>

namespace pelarin::bootloader::ui {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

BootLoaderApp::BootLoaderApp(const platform::ProgramOptions& options, std::optional<UploadPace> pace)
    : options_(options),
      paths_(options.disk, options.usb),
      loader_(paths_, scanList_, uploadLog_),
      session_(loader_, paths_),
      quit_([] { QCoreApplication::quit(); })
{
    // A word that is none of the reasons is ignored, as on the panel.
    if (!options_.positional.empty()) reasonGiven_ = loader_.SetStartReason(options_.positional.front());
    loader_.setUploadPace(pace ? *pace : LoadUploadPace(platform::RegistryStore(options_.config)));
    gap_.setSingleShot(true);
    gap_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&gap_, &QTimer::timeout, &gap_, [this] {
        loader_.LoaderSendHeld();
        paceSync();
    });

    surface_.setWindowTitle("Bootloader");
    window_ = new LoaderWindow(&surface_, LoaderWindow::Actions {
                                              [this] { scanNetwork(); },
                                              [this] { selectProgram(); },
                                              [this] { startUpload(); },
                                              [this] { exitToDryer(); },
                                              [this] {
                                                  // First paint: the splash, from the event loop.
                                                  if (!splashWanted_ || splashPosted_) return;
                                                  splashPosted_ = true;
                                                  pelarin::ui::post(&surface_, [this] { showSplash(); });
                                              },
                                          });
    splash_ = std::make_unique<SplashDialog>();
    scan_ = std::make_unique<ScanDialog>(loader_, scanList_);
    select_ = std::make_unique<SelectDialog>(session_, paths_);
    warnings_ = std::make_unique<WarningListDialog>();
    upload_ = std::make_unique<UploadDialog>(loader_, session_, uploadLog_);
    for (pelarin::ui::PanelDialog* d :
         std::initializer_list<pelarin::ui::PanelDialog*> {splash_.get(), scan_.get(), select_.get(), warnings_.get(), upload_.get()})
        d->setOwner(window_);
}

BootLoaderApp::~BootLoaderApp()
{
    timer_.stop();
    readable_.reset();
    loader_.closePort();
}

void BootLoaderApp::start(StartOptions how)
{
    splashWanted_ = how.splash;
    portOpen_ = !how.openPort || loader_.LoaderOpenPort(options_.port);
    loader_.resetNodeState();
    watchPort();
    if (how.startTimer) {
        timer_.setObjectName(QString("timer-%1").arg(kLoaderTimerId));
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
        timer_.start(kTickMilliseconds);
    }
    if (options_.fullscreen) surface_.showFullScreen();
    else surface_.show();
    pelarin::ui::post(&surface_, [this] { opening(); });
}

// The port's failure and the scan a reason word asks for: both modal, so
// they run from the event loop, and after the splash, which the first paint
// opens, so that it never ends up under them.
void BootLoaderApp::opening()
{
    if (splashWanted_ && !splashDone_) {
        openingAfterSplash_ = true;
        return;
    }
    if (!portOpen_)
        pelarin::ui::messageBox(window_, qs(kPortFailedText), QString(), pelarin::ui::MbButtons::Ok,
                                pelarin::ui::MbIcon::Exclamation);
    if (reasonGiven_) scanNetwork();
}

void BootLoaderApp::tick()
{
    ++ticks_;
    loader_.LoaderTick();
    // An answer the tick read whole goes on at once at the fast pace.
    react();
    if (ticks_ >= kSplashTicks && splash_->isRunning()) splash_->done(kIdOk);
    scan_->sync();
    upload_->sync();
    if (loader_.takeUploadDialogClose() && upload_->isRunning()) upload_->done(kUploadExit);

    // Copy failures: their boxes are shown one after the other, from the
    // event loop; the timer goes on meanwhile.
    while (auto message = loader_.takeMessage()) messages_.push_back(std::move(*message));
    if (!messages_.empty() && !messagesPosted_) {
        messagesPosted_ = true;
        pelarin::ui::post(&surface_, [this] { showMessages(); });
    }
}

// --- the fast pace

void BootLoaderApp::watchPort()
{
    readable_.reset();
    const int handle = loader_.portHandle();
    if (handle < 0) return;
    readable_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    readable_->setEnabled(false);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, readable_.get(), [this] {
        // Readable without a byte to take (a hang-up): no more watching until
        // the next frame, or the notifier would fire for ever; the ticks go on.
        if (!loader_.LoaderReact()) quietAfter_ = loader_.framesSent();
        paceSync();
    });
}

void BootLoaderApp::react()
{
    loader_.LoaderReact();
    paceSync();
}

void BootLoaderApp::paceSync()
{
    if (loader_.frameHeld() && !gap_.isActive()) gap_.start(kInterFrameGapMs);
    if (readable_) readable_->setEnabled(loader_.listening() && loader_.framesSent() != quietAfter_);
}

void BootLoaderApp::showSplash()
{
    // Its time may have passed already (a late first paint).
    if (ticks_ < kSplashTicks || !timer_.isActive()) splash_->exec();
    splashDone_ = true;
    if (!openingAfterSplash_) return;
    openingAfterSplash_ = false;
    opening();
}

void BootLoaderApp::showMessages()
{
    while (!messages_.empty()) {
        const LoaderMessage message = messages_.front();
        messages_.pop_front();
        QWidget* owner = upload_->isRunning() ? static_cast<QWidget*>(upload_.get()) : window_;
        const bool failure = message.title == kCopyFailureTitle;
        pelarin::ui::messageBox(owner, QString::fromStdString(message.text), QString::fromStdString(message.title),
                                pelarin::ui::MbButtons::Ok,
                                failure ? pelarin::ui::MbIcon::Exclamation : pelarin::ui::MbIcon::None);
    }
    messagesPosted_ = false;
}

void BootLoaderApp::refreshButtons()
{
    window_->setSelectEnabled(session_.selectProgramEnabled());
    window_->setUploadEnabled(session_.startUploadEnabled());
    window_->setChosenSet(session_.chosenSet() ? QString::fromStdString(*session_.chosenSet()) : QString());
}

void BootLoaderApp::scanNetwork()
{
    if (leaving_) return;
    session_.scanStarted();
    refreshButtons();
    scan_->run();
}

void BootLoaderApp::selectProgram()
{
    if (leaving_ || !session_.selectProgramEnabled()) return;
    select_->run();
    refreshButtons();
}

void BootLoaderApp::startUpload()
{
    if (leaving_ || !session_.startUploadEnabled()) return;
    if (const auto refusal = session_.prepareUpload()) {
        refreshButtons();
        pelarin::ui::messageBox(window_, QString::fromStdString(refusal->text), QString::fromStdString(refusal->title),
                                pelarin::ui::MbButtons::Ok, pelarin::ui::MbIcon::Exclamation);
        return;
    }
    if (const auto lines = loader_.missingFileWarnings(); !lines.empty()) warnings_->run(lines);
    upload_->run();
}

void BootLoaderApp::exitToDryer()
{
    if (leaving_ || askingExit_) return;
    if (const auto question = session_.exitQuestion()) {
        // A node left half-written may keep the dryer from starting: asked
        // first, from the event loop.
        askingExit_ = true;
        pelarin::ui::post(&surface_, [this, text = *question] {
            const auto answer = pelarin::ui::messageBox(window_, QString::fromStdString(text), qs(kExitAnywayTitle),
                                                        pelarin::ui::MbButtons::YesNo, pelarin::ui::MbIcon::Exclamation);
            askingExit_ = false;
            if (answer == pelarin::ui::Answer::Yes) handOver();
        });
        return;
    }
    handOver();
}

void BootLoaderApp::handOver()
{
    if (leaving_) return;
    leaving_ = true;
    window_->setAllEnabled(false);
    // The port goes first, so the dryer program finds it free.
    readable_.reset();
    gap_.stop();
    loader_.closePort();
    QTimer::singleShot(kHandOverDelayMs, Qt::PreciseTimer, &surface_, [this] {
        if (startLauncher(paths_, platform::passedOnEnvironment(options_))) {
            quit_();
            return;
        }
        // Not inside this timer: the box runs from the event loop, then the loader ends anyway.
        pelarin::ui::post(&surface_, [this] {
            pelarin::ui::messageBox(window_, qs(kLauncherFailedText), qs(kLauncherFailedTitle),
                                    pelarin::ui::MbButtons::Ok, pelarin::ui::MbIcon::Error);
            quit_();
        });
    });
}

}  // namespace pelarin::bootloader::ui
