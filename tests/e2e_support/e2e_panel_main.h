#pragma once
// The after-event check of the test program's application (see panel_test_main.cpp).

#include <functional>

namespace pelarin::test {

void setAfterEvent(std::function<void()> hook);

}  // namespace pelarin::test
