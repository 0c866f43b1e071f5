#pragma once
// The QApplication of the panel: after every dispatched event it runs the
// main loop's check of the link's two requests (the original polls them after
// every message).

#include <QApplication>
#include <functional>

namespace pelarin::shell {

class PanelApplication : public QApplication {
public:
    PanelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void setAfterEvent(std::function<void()> hook) { afterEvent_ = std::move(hook); }

    // Ends the event loop on SIGTERM and SIGINT.
    void quitOnTerminationSignals();

private:
    std::function<void()> afterEvent_;
    bool inHook_ = false;
};

}  // namespace pelarin::shell
