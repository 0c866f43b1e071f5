#pragma once
// TERM and INT end the event loop, so a program closes its port, stops its
// worker and writes what it holds on the way out instead of being cut off.

class QCoreApplication;

namespace pelarin::ui {

void quitOnTerminationSignals(QCoreApplication& app);

}  // namespace pelarin::ui
