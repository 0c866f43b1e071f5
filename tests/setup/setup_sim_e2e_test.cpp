// The setup screens of the panel in this process (offscreen), its link on a
// dryer-sim child over a pseudo-terminal: settings made on the screens reach
// the simulated dryer and come back in its frames. The hold gesture waits in
// real time, which is its point.

#include "setup/setup_ids.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_entry_dialog.h"
#include "setup_sim_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"

#include <QTest>

using namespace pelarin;
using namespace std::chrono_literals;
using link::CommandId;
using link::FieldId;
using link::WindowId;

using test::SetupOnSim;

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
    EXPECT_EQ(ask("get OutOfGrainPreset"), "ok OutOfGrainPreset 750");
    main->returnToMainScreen(WindowId::TimerSelect);

    main->command(shell::kCmdTemps);
    using P = setup::TemperatureEntryDialog;
    withDialog([&] { ui::findControlAs<QAbstractButton>(main->window(WindowId::TempSelect), setup::kPlenum1Button - 1)->click(); },
               {P::kDigitKeys[1], P::kDigitKeys[9], P::kDigitKeys[5], P::kAcceptKey});
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::PlenumSetpoint2) == 195; }, 3s));
    EXPECT_EQ(ask("get PlenumSetpoint2"), "ok PlenumSetpoint2 195");
    // Offsets 67 to 70 of the frame image: plenum 2 at 195 then plenum 1 at 200, low bytes first.
    EXPECT_EQ(simByte(67), 0xC3);
    EXPECT_EQ(simByte(68), 0x00);
    EXPECT_EQ(simByte(69), 0xC8);
    EXPECT_EQ(simByte(70), 0x00);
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
    EXPECT_EQ(ask("get CoolTimer"), "ok CoolTimer 1500");
    test::pump(300);
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty()) << "the release opened no entry dialog";
}
