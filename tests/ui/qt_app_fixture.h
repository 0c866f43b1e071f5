#pragma once
// One QApplication for a whole test program, on the offscreen platform.

#include <QApplication>

namespace pelarin::test {

QApplication& qtApp();
// Runs the event loop for about `ms` milliseconds.
void pump(int ms = 0);

}  // namespace pelarin::test
