#include "shell/panel_app.h"

#include "link/field_table.h"
#include "logging/log_sampler.h"
#include "logging/ui/day_logger_dialog.h"
#include "logging/ui/status_chart_window.h"
#include "ui/message_box.h"
#include "ui/post.h"
#include "shell/main_window.h"
#include "shell/qt_periodic_port.h"
#include "shell/warning_window.h"
#include "status/dryer_picture_window.h"
#include "status/plenum_panel_window.h"
#include "status/status_line_window.h"
#include "ui/qt_handover.h"
#include "telemetry/telemetry.h"
#include "warnings/shutdown_recorder.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace pelarin::shell {

void hideTaskbar(platform::RegistryStore& registry)
{
    registry.writeDword(platform::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shell\\AutoHide", "Default", 1);
}

PanelApp::PanelApp(const ProgramOptions& options, platform::Clock clock,
                   std::shared_ptr<platform::ClockSetter> clockSetter)
    : options_(options), clock_(std::move(clock)),
      clockSetter_(clockSetter ? std::move(clockSetter) : std::make_shared<platform::SystemClockSetter>()),
      paths_(options.disk, options.usb), registry_(options.config)
{
}

PanelApp::~PanelApp()
{
    paceTimer_.stop();
    secondTimer_.stop();
    fastTimer_.stop();
    // Telemetry first: it reads the history through the recorder, and says
    // "offline" while it can.
    telemetry_.reset();
    // A test screen may still drive an output of the dryer: it goes back to
    // normal, and the link carries that before it stops.
    if (mainWindow_) carryWrites(mainWindow_->setupScreens().endOutputTests());
    // The link first: nothing records after this, and the recorder writes
    // what is still queued as it goes.
    if (link_) link_->stop();
    recorder_.reset();
}

bool PanelApp::start(bool openLink, bool startTimers)
{
    // Before the first frame the status bar reads neither loading nor unloading.
    link::writeField(state_.shadow, link::FieldId::LoadUnloadFlags, 0xA0);
    settings_ = LoadDisplaySettings(registry_);
    // Every look at the shutdown history goes through the recorder's worker.
    recorder_ = std::make_unique<warnings::ShutdownRecorder>(warnings::ShutdownHistory(paths_, clock_));
    logSampler_ = std::make_unique<logging::LogSampler>(state_, paths_);
    logSampler_->state().shortLogSampleMinutes = settings_.shortLogSampleMinutes;
    if (telemetryOptions_) startTelemetry();
    mainWindow_ = std::make_unique<MainWindow>(MainWindowContext {state_, linkState_, registry_, paths_, options_.fileManager,
                                                                  settings_, *logSampler_, clock_, *recorder_});

    MainWindow* main = mainWindow_.get();
    handover_ = std::make_unique<ui::QtHandover>(
        main->registry(),
        ui::QtHandover::Actions {[main] { main->applyView(); }, [main] { main->updateBatchTimerButtons(); },
                                 [this](std::uint8_t node, std::uint8_t warning) {
                                     recorder_->recordShutdown(node, warning);
                                 }});
    refresh_ = std::make_unique<link::StatusRefresh>(state_, *handover_);
    builder_ = std::make_unique<link::RecordBuilder>(state_);
    link_ = std::make_unique<link::DisplayLink>(linkState_, *refresh_, *builder_);
    port_ = std::make_unique<QtPeriodicPort>(*main);
    tasks_ = std::make_unique<PeriodicTasks>(state_, linkState_, *port_, clock_);
    tasks_->setPaceStep([this] { link_->paceStep(); });
    tasks_->setLogHooks({[this](const platform::LocalTime& now) { logStep(now); }, [main] { main->statusChart()->holdStep(); }});
    main->setHistoryClearGesture([this] { return tasks_->takeHistoryClearGesture(); });
    main->setupScreens().setClockSetter(clockSetter_.get());
    main->setupScreens().setHardwareChanged([this] { tasks_->requestHardwareRedraw(); });
    main->warningWindow()->setBlinkSources([this] { return (tasks_->warningBlinkOn() & 0x01) != 0; },
                                           [this] { return tasks_->takeAnimationFlag(); });
    main->statusLine()->setBlinkSource([this] { return (tasks_->warningBlinkOn() & 0x01) != 0; });
    main->dryerPicture()->setAnimationSource([this] {
        const PeriodicTasks::Animation& a = tasks_->animation();
        return status::PictureAnimation {a.fan, a.loadAuger, a.unloadAuger, a.unloadAugerSlow, a.meterUp, a.meterDown};
    });

    // A port that cannot be opened is no start-up error: the panel runs on
    // and shows the lost connection.
    if (openLink) link_->open(options_.port);
    if (startTimers) this->startTimers();
    // A store that cannot be opened or was damaged is handled inside: the
    // panel runs on and the history screen says what it found.
    recorder_->ensureHistoryDatabase();

    hideTaskbar(registry_);
    if (options_.fullscreen) main->showFullScreen();
    else main->show();
    return true;
}

void PanelApp::enableTelemetry(telemetry::TelemetryOptions options) { telemetryOptions_ = std::move(options); }

void PanelApp::startTelemetry()
{
    telemetry::TelemetryConfig config;
    config.broker = std::move(telemetryOptions_->broker);
    config.dryerId = telemetryOptions_->dryerId;
    config.discoveryPrefix = telemetryOptions_->discoveryPrefix;
    config.outboxFile = telemetry::outboxFileIn(options_.disk);
    telemetryOptions_.reset();
    telemetry_ = std::make_unique<telemetry::Telemetry>(
        std::move(config), telemetry::TelemetrySources {state_, linkState_, recorder_.get()},
        [](const std::string& line) { std::cerr << "PelarinDryer: telemetry: " + line + "\n" << std::flush; });
    // The recorder's worker and the one-second timer only hand over.
    recorder_->setRecordedHandler([hook = telemetry_->historyHook()](const warnings::HistoryRecord&) { hook(); });
    logSampler_->setGraphRecordHook(telemetry_->graphHook());
    telemetry_->start();
}

void PanelApp::carryWrites(const std::vector<link::CommandId>& commands)
{
    // Each cycle sends the frame and the next one sees the echo; a link that
    // is lost gets no more than one try.
    constexpr int kMaxCycles = 8;
    constexpr auto kCycle = std::chrono::milliseconds(2 * kPacePeriodMs);
    if (commands.empty() || !link_ || !link_->isRunning()) return;
    const int cycles = linkState_.isLost() ? 1 : kMaxCycles;
    for (int i = 0; i < cycles; ++i) {
        const bool pending = std::any_of(commands.begin(), commands.end(),
                                         [this](link::CommandId c) { return link::isPending(state_, c); });
        if (!pending) return;
        link_->paceStep();
        link_->paceStep();
        std::this_thread::sleep_for(kCycle);
    }
}

void PanelApp::bringToFront()
{
    if (!mainWindow_) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void PanelApp::startTimers()
{
    struct TimerSpec {
        QTimer* timer;
        int id;
        int periodMs;
        void (PanelApp::*tick)();
    };
    const TimerSpec timers[] {
        {&paceTimer_, kPaceTimerId, kPacePeriodMs, &PanelApp::paceTick},
        {&secondTimer_, kSecondTimerId, kSecondPeriodMs, &PanelApp::secondTick},
        {&fastTimer_, kFastTimerId, kFastPeriodMs, &PanelApp::fastTick},
    };
    for (const auto& t : timers) {
        t.timer->setObjectName(QString("timer-0x%1").arg(t.id, 0, 16));
        t.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(t.timer, &QTimer::timeout, t.timer, [this, tick = t.tick] { (this->*tick)(); });
        t.timer->start(t.periodMs);
    }
}

void PanelApp::paceTick()
{
    tasks_->paceTick();
    mainWindow_->refreshMiscFace();
    // Values the refresh does not repaint the plenum panel for (the units,
    // the dual-plenum mode) show within a tick; unchanged areas stay as painted.
    mainWindow_->plenumPanel()->repaintChanged();
}

void PanelApp::secondTick() { tasks_->secondTick(); }

void PanelApp::logStep(const platform::LocalTime& now)
{
    const logging::LogTickOutcome outcome = logSampler_->secondTick(now);
    if (outcome.repaintChart || outcome.shortLogWritten) port_->invalidate(link::WindowId::AverageValues, std::nullopt, true);
    if (outcome.graphWritten) port_->invalidate(link::WindowId::DrawGraph, std::nullopt, false);
    if (outcome.dayLogSampled) logging::DayLoggerDialog::refreshOpen();
    if (outcome.askSizeWarning) {
        // Asked from the event loop, not inside this timer; the sampler has
        // already dropped its pending flag, so it is asked once.
        ui::post(mainWindow_.get(), [this] {
            MainWindow* main = mainWindow_.get();
            if (ui::messageBox(main, "Data Logger close to full.  Do you wish to open Data Logger \n Setup Window?",
                               "DATA LOG FILE SIZE WARNING", ui::MbButtons::YesNo, ui::MbIcon::Exclamation) == ui::Answer::Yes)
                main->openDayLoggerSetup(main->window(link::WindowId::SetupSelection));
        });
    }
}

void PanelApp::fastTick() { tasks_->fastTick(); }

void PanelApp::afterEvent()
{
    if (!mainWindow_) return;
    // The commands open modal screens: they are posted, so the event this
    // check follows (often a timer's) ends first and every timer keeps its
    // pace while the screen is open. Each flag is cleared before posting;
    // as with a screen run inside the check, a flag is not looked at again
    // until its screen has closed.
    auto& panel = state_.panel;
    MainWindow* main = mainWindow_.get();
    if (panel.meterScreenRequest.load() == 1 && !meterScreenPosted_) {
        panel.meterScreenRequest.store(0);
        meterScreenPosted_ = true;
        ui::post(main, [this, main] {
            main->command(kCmdMeterScreen);
            meterScreenPosted_ = false;
        });
    }
    if (panel.defaultsSwitchRequest.load() != 0 && panel.defaultsWarningDismissed.load() == 0 && !defaultsWarningPosted_) {
        panel.defaultsSwitchRequest.store(0);
        defaultsWarningPosted_ = true;
        ui::post(main, [this, main] {
            main->command(kCmdDefaultsWarning);
            defaultsWarningPosted_ = false;
        });
    }
}

}  // namespace pelarin::shell
