#pragma once
// The panel in this process (offscreen) with its link on a dryer-sim child
// over a pseudo-terminal; scenario commands to the simulator and the
// simulator's answers.

#include "child_process.h"
#include "link/command_table.h"
#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "setup_ui_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace pelarin::test {

using namespace std::chrono_literals;
using link::FieldId;

class SetupOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        ui::setMessageBoxResponder([this](const ui::MessageBoxRequest& r) {
            questions.push_back(r.text.toStdString());
            return ui::Answer::Yes;
        });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        std::filesystem::create_directories(options.disk);
        options.port = (dir / "tty").string();
        // The modelled dryer, deterministic; its model leaves the settings alone.
        sim = std::make_unique<test::ChildProcess>("dryer-sim",
                                                   std::vector<std::string> {"--link", options.port, "--seed", "7"});
        ASSERT_TRUE(sim->waitForLine("listening", 5s)) << sim->output();
    }
    void TearDown() override
    {
        app.reset();
        ui::setMessageBoxResponder({});
    }

    void startPanel()
    {
        app = std::make_unique<shell::PanelApp>(options, platform::localNow, clockSetter);
        app->start(true, true);
    }
    // A scenario command; returns its answer line (the output's first "ok" line after it).
    std::string command(const std::string& line)
    {
        const std::size_t from = sim->output().size();
        sim->writeStdin(line + "\n");
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            const std::string out = sim->output();
            const std::size_t at = out.find("ok", from);
            const std::size_t end = at == std::string::npos ? at : out.find('\n', at);
            if (end != std::string::npos) return out.substr(at, end - at);
            test::pump(10);
        }
        ADD_FAILURE() << line << ": no answer in " << sim->output().substr(from);
        return {};
    }
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeout.count()) {
            if (done()) return true;
            test::pump(10);
        }
        return done();
    }
    std::int64_t shadow(FieldId f) { return link::readField(app->state().shadow, f); }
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

    test::TempDir dir;
    shell::ProgramOptions options;
    std::unique_ptr<test::ChildProcess> sim;
    // Tests never set the clock of the machine they run on.
    std::shared_ptr<FakeClockSetter> clockSetter = std::make_shared<FakeClockSetter>();
    std::unique_ptr<shell::PanelApp> app;
    std::vector<std::string> questions;
};


}  // namespace pelarin::test
