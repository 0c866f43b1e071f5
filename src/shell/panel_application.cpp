#include "shell/panel_application.h"

#include "ui/fonts.h"
#include "ui/termination.h"

#include <QFontDatabase>

namespace pelarin::shell {

PanelApplication::PanelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    ui::usePanelFace();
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

void PanelApplication::quitOnTerminationSignals() { ui::quitOnTerminationSignals(*this); }

}  // namespace pelarin::shell
