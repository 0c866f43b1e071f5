#pragma once
// One QApplication for a whole test program, on the offscreen platform.

#include <QApplication>
#include <functional>

namespace pelarin::test {

QApplication& qtApp();
// Runs the event loop for about `ms` milliseconds.
void pump(int ms = 0);
// Runs the event loop until `done` holds or `timeoutMs` have passed (what a
// busy machine or a sanitizer may need); returns `done()`.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace pelarin::test
