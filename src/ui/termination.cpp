/*
 * Turns SIGTERM and SIGINT into an ordinary quit: the handler writes a byte to one end of a socket
 * pair, and a notifier on the other end calls quit() from the event loop.
 */
#include "ui/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pelarin::ui {

namespace {
int g_signalFds[2] = {-1, -1};

// Only a write is safe in a signal handler; the event loop reads it.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFds[1], &c, 1);
}
}  // namespace

void quitOnTerminationSignals(QCoreApplication& app)
{
    // A second call changes nothing, and without a socket pair the signals keep their previous
    // handling.
    if (g_signalFds[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace pelarin::ui
