#include "shell/panel_app.h"

#include <QPalette>

namespace pelarin::shell {

// Byte 171 before the first frame: neither loading nor unloading.
constexpr std::size_t kLoadUnloadFlagsOffset = 171;
constexpr std::uint8_t kLoadUnloadFlagsAtStart = 0xA0;

void hideTaskbar(platform::RegistryStore& registry)
{
    registry.writeDword(platform::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shell\\AutoHide", "Default", 1);
}

PanelApp::PanelApp(const ProgramOptions& options)
    : options_(options), paths_(options.disk, options.usb), registry_(options.config)
{
}

PanelApp::~PanelApp()
{
    paceTimer_.stop();
    secondTimer_.stop();
    fastTimer_.stop();
    if (link_) link_->stop();
}

bool PanelApp::start()
{
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->setWindowTitle("PelarinDryer");
    mainWindow_->setFixedSize(640, 480);
    QPalette black = mainWindow_->palette();
    black.setColor(QPalette::Window, Qt::black);
    mainWindow_->setPalette(black);
    mainWindow_->setAutoFillBackground(true);

    handover_ = std::make_unique<link::NullHandover>();
    refresh_ = std::make_unique<link::StatusRefresh>(state_, *handover_);
    builder_ = std::make_unique<link::RecordBuilder>(state_);
    link_ = std::make_unique<link::DisplayLink>(linkState_, *refresh_, *builder_);
    // A port that cannot be opened is no start-up error: the panel runs on
    // and shows the lost connection.
    link_->open(options_.port);
    startTimers();

    state_.setShadowByte(kLoadUnloadFlagsOffset, kLoadUnloadFlagsAtStart);
    hideTaskbar(registry_);
    if (options_.fullscreen) mainWindow_->showFullScreen();
    else mainWindow_->show();
    return true;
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

void PanelApp::paceTick() { link_->paceStep(); }

void PanelApp::secondTick() { linkState_.secondTick(); }

void PanelApp::fastTick()
{
    // Until the warning window paints the lost connection, ask for the
    // reconnect here as its painting would.
    if (linkState_.isLost()) linkState_.reconnectRequest.store(1, std::memory_order_release);
}

void PanelApp::afterEvent() {}

}  // namespace pelarin::shell
