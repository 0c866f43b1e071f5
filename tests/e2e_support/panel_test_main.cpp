// The panel's own application object, so the after-event check runs after
// every event as in the program; each test points it at its PanelApp.

#include "e2e_panel_main.h"
#include "shell/panel_application.h"

#include <QFont>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pelarin::test {

namespace {
shell::PanelApplication* g_app = nullptr;
}

void setAfterEvent(std::function<void()> hook)
{
    if (g_app) g_app->setAfterEvent(std::move(hook));
}

}  // namespace pelarin::test

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pelarin::shell::PanelApplication app(argc, argv);
    pelarin::test::g_app = &app;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    app.setAfterEvent({});
    return result;
}
