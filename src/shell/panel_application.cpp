#include "shell/panel_application.h"

#include <QFontDatabase>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pelarin::shell {

namespace {
int g_signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFds[1], &c, 1);
}
}  // namespace

PanelApplication::PanelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The same face everywhere, so the panel looks alike on every platform.
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
}

bool PanelApplication::notify(QObject* receiver, QEvent* event)
{
    const bool result = QApplication::notify(receiver, event);
    // The hook may run a modal dialog; its nested loop does not poll again.
    if (afterEvent_ && !inHook_) {
        inHook_ = true;
        afterEvent_();
        inHook_ = false;
    }
    return result;
}

void PanelApplication::quitOnTerminationSignals()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace pelarin::shell
