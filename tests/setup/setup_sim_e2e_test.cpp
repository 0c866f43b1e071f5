// The setup screens of the panel in this process (offscreen), its link on a
// dryer-sim child over a pseudo-terminal: settings made on the screens reach
// the simulated dryer and come back in its frames. The hold gesture waits in
// real time, which is its point.

#include "child_process.h"
#include "link/command_table.h"
#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "setup/setup_ids.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_entry_dialog.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace std::chrono_literals;
using link::CommandId;
using link::FieldId;
using link::WindowId;

namespace {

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
        app = std::make_unique<shell::PanelApp>(options);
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
    std::unique_ptr<shell::PanelApp> app;
    std::vector<std::string> questions;
};

}  // namespace

TEST_F(SetupOnSim, ATimerAndAPlenumSetpointReachTheDryerAndComeBack)
{
    command("set 26 8 0");  // out of grain 8:00
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::OutOfGrainPreset) == 8 * 60; }, 5s)) << "the first frames";
    auto* main = app->mainWindow();

    main->command(shell::kCmdTimers);
    using T = setup::TimerEntryDialog;
    withDialog([&] { ui::findControlAs<QAbstractButton>(main->window(WindowId::TimerSelect), setup::kOutOfGrainButton)->click(); },
               {T::kMinutesKeys[1], T::kMinutesKeys[2], T::kSecondsKeys[3], T::kSecondsKeys[0], T::kAcceptKey});
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::OutOfGrainPreset) == 12 * 60 + 30; }, 3s)) << "echoed in a frame";
    EXPECT_TRUE(runUntil([&] { return !link::isPending(app->state(), CommandId::SetOutOfGrainPreset); }, 2s));
    EXPECT_EQ(command("get OutOfGrainPreset"), "ok OutOfGrainPreset 750");
    main->returnToMainScreen(WindowId::TimerSelect);

    main->command(shell::kCmdTemps);
    using P = setup::TemperatureEntryDialog;
    withDialog([&] { ui::findControlAs<QAbstractButton>(main->window(WindowId::TempSelect), setup::kPlenum1Button - 1)->click(); },
               {P::kDigitKeys[1], P::kDigitKeys[9], P::kDigitKeys[5], P::kAcceptKey});
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint2) == 195; }, 3s));
    EXPECT_EQ(command("get PlenumSetpoint2"), "ok PlenumSetpoint2 195");
    const std::size_t before = sim->output().size();
    command("dump");
    // Offsets 67 to 70, inside the dump's fourth row of 20: plenum 2 at 195 then plenum 1 at 200, low bytes first.
    EXPECT_NE(sim->output().find(" C3 00 C8 00 ", before), std::string::npos);
    EXPECT_TRUE(questions.empty());
}

TEST_F(SetupOnSim, TheBatchTimersPanelReloadsByPressAndHold)
{
    command("mode batch");   // filling: the COOL timer stands still
    command("set 16 25 0");  // COOL preset 25:00
    command("set 14 3 0");   // COOL timer at 3:00
    startPanel();
    auto* main = app->mainWindow();
    ASSERT_TRUE(runUntil([&] { return main->window(WindowId::BatchDrying)->isVisible(); }, 3s));
    auto* cool = ui::findControlAs<QAbstractButton>(main->window(WindowId::BatchDrying), setup::kBatchCool);

    // Held about two seconds of the one-second timer: the question, answered Yes.
    QTest::mousePress(cool, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !questions.empty(); }, 4s));
    EXPECT_EQ(questions[0], "Reload COOL TIMER with 25 minutes and 00 seconds?");
    QTest::mouseRelease(cool, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::CoolTimer) == 25 * 60; }, 3s));
    EXPECT_EQ(command("get CoolTimer"), "ok CoolTimer 1500");
    test::pump(300);
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty()) << "the release opened no entry dialog";
}
