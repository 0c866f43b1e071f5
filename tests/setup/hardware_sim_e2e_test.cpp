// The hardware and diagnostics screens against dryer-sim: a new fan/heater
// count reaches the dryer and the main screen follows; the metering roll
// drive is back to normal running however its screen is left, also when
// the panel ends while the screen drives it; SAVE and RESTORE.

#include "setup/diagnostics_dialogs.h"
#include "setup/hardware_setup_dialog.h"
#include "setup/setup_ids.h"
#include "setup/system_dialogs.h"
#include "setup_sim_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "status/dryer_picture_window.h"
#include "status/logic/picture_ids.h"
#include "status/plenum_panel_window.h"

#include <QGuiApplication>
#include <QTest>

using namespace pelarin;
using namespace std::chrono_literals;
using link::CommandId;
using link::FieldId;
using link::WindowId;
using test::press;

namespace {

using D = setup::DiagnosticsDialog;
using O = setup::MeterOutputDialog;
using H = setup::HardwareSetupDialog;

class ServiceOnSim : public test::SetupOnSim {
protected:
    void openExtendedMenu()
    {
        auto* main = app->mainWindow();
        main->command(shell::kCmdSetup);
        test::click(main->window(WindowId::SetupSelection), setup::kExtendedSetupButton);
    }
    // Clicks a button of the extended menu and plays the steps on the dialogs it opens.
    void extended(int button, std::vector<test::DialogStep> steps)
    {
        script.play(std::move(steps));
        test::click(app->mainWindow()->window(WindowId::ExtendedSetupSelection), button);
        test::pump(20);
        EXPECT_TRUE(script.finished()) << "the dialogs the steps wait for did not all open";
        EXPECT_EQ(script.unexpected(), 0);
    }
    std::string simValue(const std::string& field)
    {
        const std::string answer = ask("get " + field);
        return answer.substr(answer.rfind(' ') + 1);
    }
    int fansDrawn()
    {
        int fans = 0;
        for (const auto& item : app->mainWindow()->dryerPicture()->currentScene().items)
            if (const auto* image = std::get_if<status::ImageItem>(&item))
                fans += image->picture >= status::pictures::kFanBase && image->picture < status::pictures::kAuger;
        return fans;
    }
    QString plenums() { return app->mainWindow()->plenumPanel()->accessibleDescription(); }

    test::DialogScript script;
};

}  // namespace

TEST_F(ServiceOnSim, HardwareSetupChangesTheFanHeatersAndTheMainScreenFollows)
{
    command("set 183 4");  // the Dryer Model button's switch
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 1 && plenums().contains("Plenum 2"); }, 5s));
    EXPECT_FALSE(plenums().contains("Plenum 3"));
    EXPECT_EQ(fansDrawn(), 2);

    openExtendedMenu();
    auto* menu = app->mainWindow()->window(WindowId::ExtendedSetupSelection);
    ASSERT_TRUE(runUntil([&] { return test::shownIn(menu, setup::kDryerModelButton); }, 3s)) << "the one-second timer shows it";
    // Two modules allow three or four fan/heaters: SELECT from Two gives Three.
    extended(setup::kDryerModelButton, {{H::kTitle, press({H::kFanHeatersSelect, H::kAccept})}});
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 2; }, 3s)) << "echoed in a frame";
    EXPECT_EQ(simValue("NumFanHeaters"), "2");
    EXPECT_FALSE(link::isPending(app->state(), CommandId::SetNumFanHeaters));

    app->mainWindow()->returnToMainScreen(WindowId::ExtendedSetupSelection);
    EXPECT_TRUE(runUntil([&] { return plenums().contains("Plenum 3") && fansDrawn() == 3; }, 6s))
        << plenums().toStdString() << "; fans " << fansDrawn();
}

TEST_F(ServiceOnSim, MeterRollDriveIsOffAfterEveryWayOut)
{
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 1; }, 5s));
    openExtendedMenu();
    const std::vector<std::pair<std::string, std::function<void(ui::PanelDialog&)>>> ways {
        {"ACCEPT", press({O::kAccept})},
        {"CANCEL", press({O::kCancel})},
        {"Escape", [](ui::PanelDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"closed from outside", [](ui::PanelDialog& d) { d.done(0); }},
    };
    for (const auto& [name, leave] : ways) {
        bool driven = false;
        extended(setup::kDiagnosticsButton,
                 {{D::kTitle, press({D::kMeterRolls})},
                  {O::kTitle, [&, leave = leave](ui::PanelDialog& d) {
                       press({O::kMinUp})(d);
                       driven = runUntil([&] { return simValue("MeterCommandBits") == "2"; }, 3s);
                       leave(d);
                   }},
                  {D::kTitle, press({D::kExit})}});
        EXPECT_TRUE(driven) << name << ": the rolls were driven at the minimum output";
        EXPECT_TRUE(runUntil([&] { return simValue("MeterCommandBits") == "0"; }, 3s)) << name;
    }
}

TEST_F(ServiceOnSim, EndingThePanelWhileTheScreenDrivesTheRollsTurnsThemOff)
{
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 1; }, 5s));
    openExtendedMenu();
    bool driven = false;
    script.play({{D::kTitle, press({D::kMeterRolls})},
                 {O::kTitle, [&](ui::PanelDialog& d) {
                      press({O::kMaxUp})(d);
                      driven = runUntil([&] { return simValue("MeterCommandBits") == "1"; }, 3s);
                      // What SIGTERM does to the panel: the event loop is asked to end.
                      QCoreApplication::quit();
                  }}});
    // The panel's event loop, as PelarinDryer runs it. (Closing the last
    // window would post a second request to quit, which the next test's
    // loops would take.)
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, [&] { test::click(app->mainWindow()->window(WindowId::ExtendedSetupSelection), setup::kDiagnosticsButton); });
    QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    ASSERT_TRUE(driven);
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
    // As main() does after its loop: the panel goes, and its link with it.
    app.reset();
    EXPECT_EQ(simValue("MeterCommandBits"), "0") << "carried to the dryer before the link stopped";
}

TEST_F(ServiceOnSim, SaveSendsOnlyTheSaveBitAndRestoreBringsTheSettingsBack)
{
    command("set 266 224");  // metric units, graph view, safety parameters
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::ViewAndSelectFlags) == 0xE0; }, 5s));
    openExtendedMenu();
    extended(setup::kUserSavedDefaultsButton, {{setup::SavedSettingsDialog::kTitle, press({setup::SavedSettingsDialog::kSave})}});
    EXPECT_TRUE(runUntil([&] { return !link::isPending(app->state(), CommandId::SetViewAndSelectFlags); }, 2s));
    test::pump(800);
    EXPECT_EQ(simValue("ViewAndSelectFlags"), "224") << "units, view and safety bits unchanged at the dryer";

    command("set 26 20 0");  // out of grain changed at the dryer
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::OutOfGrainPreset) == 20 * 60; }, 3s));
    extended(setup::kUserSavedDefaultsButton,
             {{setup::SavedSettingsDialog::kTitle, press({setup::SavedSettingsDialog::kRestore})}});
    EXPECT_TRUE(runUntil([&] { return shadow(FieldId::OutOfGrainPreset) == 15 * 60; }, 3s)) << "the saved 15:00";
    EXPECT_EQ(simValue("ViewAndSelectFlags"), "224");
}

TEST_F(ServiceOnSim, DestroyingThePanelWithTheScreenShownTurnsTheRollsOff)
{
    startPanel();
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::NumFanHeaters) == 1; }, 5s));
    // The screen shown and driving the rolls, with no loop of its own to leave.
    auto* screen = app->mainWindow()->setupScreens().meterOutputDialog();
    screen->show();
    test::click(screen, O::kMaxUp);
    ASSERT_TRUE(runUntil([&] { return simValue("MeterCommandBits") == "1"; }, 3s));
    app.reset();
    EXPECT_EQ(simValue("MeterCommandBits"), "0") << "carried to the dryer before the link stopped";
}
