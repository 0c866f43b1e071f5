/*
 * Gives the UI tests one QApplication, taken over if the program has already made one and
 * otherwise created on first use, and lets straight-line test code turn its event loop, for a time
 * or until a condition holds.
 */
#include "qt_app_fixture.h"

#include <QElapsedTimer>
#include <QFont>
#include <cstdlib>

namespace pelarin::test {

QApplication& qtApp()
{
    // QApplication keeps referring to argc and argv after its constructor, so they are static and
    // outlive it.
    static int argc = 1;
    static char name[] = "pelarin-test";
    static char* argv[] = {name, nullptr};
    // A test program may make its own application first (the panel's, with its after-event check).
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static QApplication* app = [] {
        // Has to come before the constructor, which picks the platform; the 0 leaves a value
        // already in the environment alone.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* a = new QApplication(argc, argv);
        a->setFont(QFont("DejaVu Sans"));
        return a;
    }();
    return *app;
}

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    // The body runs before the time is looked at, so pump(0) still handles what is queued.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met by the last round of events counts even when the time is
    // up.
    return done();
}

}  // namespace pelarin::test
