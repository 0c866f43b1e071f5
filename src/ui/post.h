#pragma once
// Work that must not run where it was asked for. A modal run started inside a
// timer's callback, a paint or the after-event check stops that timer's next
// events for as long as it runs; such callers post the dialog and return, and
// it runs from the event loop, where every timer keeps firing.

#include <QObject>
#include <functional>

namespace pelarin::ui {

// Calls `work` from the event loop after the current event, unless `context`
// is gone by then.
void post(QObject* context, std::function<void()> work);

}  // namespace pelarin::ui
