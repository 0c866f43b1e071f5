#pragma once
// The setup screens on the shared panel-on-simulator fixture: a dryer-sim
// with a fixed seed, message boxes answered Yes and recorded, and a clock
// setter that never sets the clock of the machine the tests run on.

#include "panel_on_sim.h"
#include "qt_app_fixture.h"
#include "setup_ui_fixture.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace pelarin::test {

class SetupOnSim : public PanelOnSimTest {
protected:
    void SetUp() override
    {
        PanelOnSimTest::SetUp();
        ui::setMessageBoxResponder([this](const ui::MessageBoxRequest& r) {
            questions.push_back(r.text.toStdString());
            return ui::Answer::Yes;
        });
        clockSetter = fakeClock;
        // The modelled dryer, deterministic; its model leaves the settings alone.
        startSim({"--seed", "7"});
    }

    // Presses `keys` on the dialog that `open` runs, once it is up.
    void withDialog(const std::function<void()>& open, std::vector<int> keys)
    {
        QTimer::singleShot(100, [keys] {
            ASSERT_EQ(ui::PanelDialog::running().size(), 1);
            ui::PanelDialog* d = ui::PanelDialog::running().front();
            for (int id : keys) ui::findControlAs<QAbstractButton>(d, id)->click();
        });
        open();
    }

    std::shared_ptr<FakeClockSetter> fakeClock = std::make_shared<FakeClockSetter>();
    std::vector<std::string> questions;
};

}  // namespace pelarin::test
