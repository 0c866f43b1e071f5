// The diagnostics dialog and the screens it opens, the calibration screens,
// driven by their controls; the held arrows repeat through the fast timer.

#include "qt_app_fixture.h"
#include "setup/calibration_dialogs.h"
#include "setup/diagnostics_dialogs.h"
#include "setup/setup_ids.h"
#include "setup/setup_screens.h"
#include "setup_ui_fixture.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QTest>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;
using link::WindowId;
using test::checkedIn;
using test::press;
using test::textIn;

namespace {

using D = DiagnosticsDialog;
using L = LightOutputsDialog;
using S = SwitchTestDialog;
using O = MeterOutputDialog;
using C = MoistureCalibrationDialog;
using U = UnloadBushelsDialog;

// Starts each test on the extended setup menu. From there diagnostics() or extended() presses a
// button and hands over a list of dialog steps, each pairing a title with the code to run on that
// dialog, in the order the dialogs come up. Closing a screen that was opened from the diagnostics
// dialog brings that dialog up again, so such a test ends with one more D::kTitle step that
// presses EXIT.
class DiagnosticsScreens : public test::SetupScreen {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because main() and the menu calls below work on the
        // application it sets up.
        test::SetupScreen::SetUp();
        main().command(shell::kCmdSetup);
        openExtendedMenu();
    }
    void modes(std::array<int, 6> m)
    {
        // Burner fields are numbered from 1 and the array from 0, so m[3] is the mode of burner 4.
        for (int n = 1; n <= 6; ++n) set(burnerModeField(n), m[static_cast<std::size_t>(n - 1)]);
    }
    void diagnostics(std::vector<test::DialogStep> steps) { extended(kDiagnosticsButton, std::move(steps)); }
    // Holds a button down for `ticks` fast-timer ticks and counts its commands.
    void hold(ui::PanelDialog& d, int id, int ticks)
    {
        auto* b = ui::findControlAs<QAbstractButton>(&d, id);
        // A failed ASSERT returns from hold() only; the test that called it carries on.
        ASSERT_NE(b, nullptr);
        // setDown() changes the button's state without emitting clicked, so the steps counted by a
        // test come from the timer ticks alone, and letting go adds none.
        b->setDown(true);
        for (int i = 0; i < ticks; ++i) app->tasks().fastTick();
        b->setDown(false);
    }
};

}  // namespace

TEST_F(DiagnosticsScreens, DisablingAirSwitchTestingAsksTwiceAndTouchesTheFanHeaters)
{
    set(FieldId::NumFanHeaters, 2);
    // This one answer serves both questions of the disable.
    answer(ui::Answer::Yes);
    diagnostics({{D::kTitle, [this](ui::PanelDialog& d) {
                      // The label names what a press would do, not the present state: it reads
                      // DISABLE while testing is on.
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "DISABLE Testing");
                      EXPECT_FALSE(checkedIn(&d, D::kAirSwitchShown));
                      press({D::kAirSwitch})(d);
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "ENABLE Testing") << "shown as soon as it is on its way";
                      EXPECT_TRUE(checkedIn(&d, D::kAirSwitchShown));
                      ASSERT_EQ(asked().size(), 2u);
                      EXPECT_EQ(asked()[0].text, "Do you wish to DISABLE airswitch testing?");
                      EXPECT_EQ(asked()[1].caption, " AIRSWITCH TESTING DISABLE CONFIRMATION");
                      press({D::kExit})(d);
                  }}});
    // NumFanHeaters counts from zero here: the value 2 covers burners 1 to 3, and each of them
    // gets the disable bit 0x04.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(requested(burnerModeField(n)), 0x04) << n;
    EXPECT_EQ(pendingCount(), 3);
}

TEST_F(DiagnosticsScreens, EnablingClearsEveryDisableAndNoOrCancelDoNothing)
{
    // Burners 1 and 4 carry the disable bit 0x04; burner 4 also has bit 0, which has to survive
    // the enable.
    modes({0x04, 0, 0, 0x05, 0, 0});
    set(FieldId::AirSwitchStatus, 0x20);
    answer(ui::Answer::No);
    diagnostics({{D::kTitle, press({D::kAirSwitch, D::kExit})}});
    EXPECT_EQ(pendingCount(), 0);
    answer(ui::Answer::Yes);
    diagnostics({{D::kTitle, [](ui::PanelDialog& d) {
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "ENABLE Testing");
                      press({D::kAirSwitch})(d);
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "DISABLE Testing");
                      press({D::kExit})(d);
                  }}});
    EXPECT_EQ(requested(FieldId::BurnerMode1), 0);
    // 0x05 without 0x04 leaves 1, so the other mode bit is written back as it was.
    EXPECT_EQ(requested(FieldId::BurnerMode4), 1);
    // Only the two burners that had the bit are written; the four modes that were already 0 queue
    // nothing.
    EXPECT_EQ(pendingCount(), 2);
}

TEST_F(DiagnosticsScreens, RefusedDisableOnlyTellsToRecyclePower)
{
    set(FieldId::BurnerFlags1, 0x08);
    diagnostics({{D::kTitle, press({D::kAirSwitch, D::kExit})}});
    // The refusal comes in place of the two confirmation questions, so a single message with just
    // an OK button is logged.
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "You must recycle power to enable the Disable Airswitch option.");
    EXPECT_EQ(asked()[0].buttons, ui::MbButtons::Ok);
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DiagnosticsScreens, ARefusedDisableIsWithdrawnWhenTheStateChangesNotInAPaint)
{
    set(FieldId::NumFanHeaters, 1);
    diagnostics({{D::kTitle, [this](ui::PanelDialog& d) {
                      // A disable goes out, the dryer takes it, then refuses it until its power is cycled.
                      answer(ui::Answer::Yes);
                      press({D::kAirSwitch})(d);
                      // Moves the request bytes into the shadow and clears the flags. The label
                      // now rests on what the dryer reports, and whatever is pending later must
                      // come from the withdrawal.
                      dryerTakesAll();
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "ENABLE Testing");
                      set(FieldId::BurnerFlags1, 0x08);
                      // A paint looks, but sends nothing itself.
                      d.invalidate();
                      // repaint() paints at once, so a write queued by the paint code would
                      // already show in the next line's count.
                      d.client()->repaint();
                      EXPECT_EQ(pendingCount(), 0);
                      // Waits one check period plus 100 ms of margin, so that the dialog's own
                      // periodic check has run and queued the withdrawal.
                      test::pump(D::kAirSwitchCheckMs + 100);
                      EXPECT_TRUE(pending(CommandId::SetBurnerMode1));
                      EXPECT_TRUE(pending(CommandId::SetBurnerMode2));
                      EXPECT_EQ(requested(FieldId::BurnerMode1), 0);
                      EXPECT_EQ(textIn(&d, D::kAirSwitch), "DISABLE Testing");
                      press({D::kExit})(d);
                  }}});
    // NumFanHeaters is 1, so two burners are written. The count is taken again after EXIT to show
    // that leaving the dialog queues nothing more.
    EXPECT_EQ(pendingCount(), 2) << "withdrawn once";
}

TEST_F(DiagnosticsScreens, SpeedSourceAndSensorQuestions)
{
    answer(ui::Answer::Yes);
    diagnostics({{D::kTitle, press({D::kSpeedViaScreen, D::kSensor, D::kExit})}});
    // This choice is kept in the panel's own state, whereas the sensor choice below goes to the
    // dryer as a command.
    EXPECT_EQ(app->state().panel.meterSpeedViaScreen.load(), 1);
    EXPECT_EQ(requested(FieldId::MeteringOptions), 0x20);
    EXPECT_TRUE(pending(CommandId::SetMeteringOptions));
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_EQ(asked()[0].caption, " SET METERING SPEED VIA DISPLAY?");
    EXPECT_EQ(asked()[1].caption, " DISABLE THE METERING ROLLS SENSOR?");

    answer(ui::Answer::Cancel);
    diagnostics({{D::kTitle, press({D::kSpeedViaScreen, D::kExit})}});
    // The 1 is left over from the first visit, so a Cancel that switched the source back would
    // show here.
    EXPECT_EQ(app->state().panel.meterSpeedViaScreen.load(), 1) << "only Yes acts";
}

TEST_F(DiagnosticsScreens, LightOutputsFollowTheDryer)
{
    set(FieldId::SwitchLightOutputs2, 0x0001);  // J1-01 activated
    diagnostics({{D::kTitle, press({D::kLightOutputs})},
                 {L::kTitle, [this](ui::PanelDialog& d) {
                      EXPECT_TRUE(checkedIn(&d, 1047));
                      EXPECT_FALSE(checkedIn(&d, 1045));
                      // J2-08 / START shorted: only SwitchLightOutputs changes; the refresh repaints the screen.
                      set(FieldId::SwitchLightOutputs, 0x0100);
                      // Setting the field alone does not redraw the open screen; the invalidate
                      // stands in for the refresh, and the boxes follow once events are pumped.
                      window(WindowId::SwitchLightOutputs)->invalidate();
                      test::pumpUntil([&] { return checkedIn(&d, 1061); });
                      // Checked again because the outcome of the wait above is not looked at; a
                      // box that stays clear fails here.
                      EXPECT_TRUE(checkedIn(&d, 1061));
                      EXPECT_FALSE(checkedIn(&d, 1076));
                      press({L::kExit})(d);
                  }},
                 {D::kTitle, press({D::kExit})}});
    // The screen only displays, so a visit leaves no command behind.
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DiagnosticsScreens, SwitchTestFollowsTheDryer)
{
    diagnostics({{D::kTitle, press({D::kSwitchWiring})},
                 {S::kTitle, [this](ui::PanelDialog& d) {
                      EXPECT_FALSE(checkedIn(&d, 1067));
                      set(FieldId::MoistureControlType, 0x01);  // STOP
                      set(FieldId::DryerTypeFlags, 0x88);       // FAMILY 1, M/C
                      window(WindowId::SwitchTest)->invalidate();
                      test::pumpUntil([&] { return checkedIn(&d, 1067); });
                      EXPECT_TRUE(checkedIn(&d, 1067));
                      // 0x88 has two bits set and ticks two boxes, 1133 and 1137, while the
                      // neighbouring 1138 stays clear.
                      EXPECT_TRUE(checkedIn(&d, 1133));
                      EXPECT_TRUE(checkedIn(&d, 1137));
                      EXPECT_FALSE(checkedIn(&d, 1138));
                      // A touch changes nothing: the program sets the boxes.
                      press({1138})(d);
                      EXPECT_FALSE(checkedIn(&d, 1138));
                      // Escape is the way out used here, and the diagnostics dialog comes back
                      // just as it does after a button.
                      QTest::keyClick(&d, Qt::Key_Escape);
                  }},
                 {D::kTitle, press({D::kExit})}});
}

TEST_F(DiagnosticsScreens, MeterRollsReturnToNormalHoweverTheScreenIsLeft)
{
    set(FieldId::MeterMinSpeedOutput, 30);
    set(FieldId::MeterMaxSpeedOutput, 200);
    // The four ways out must end alike, because a drive bit left set would keep the rolls under
    // the screen's command after it has closed.
    const std::vector<std::pair<const char*, std::function<void(ui::PanelDialog&)>>> ways {
        {"ACCEPT", press({O::kAccept})},
        {"CANCEL", press({O::kCancel})},
        {"Escape", [](ui::PanelDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"closed from outside", [](ui::PanelDialog& d) { d.done(0); }},
    };
    for (const auto& [name, leave] : ways) {
        // Starts false on each pass, so a meter screen that never opened fails the check after the
        // dialogs too.
        bool driving = false;
        diagnostics({{D::kTitle, press({D::kMeterRolls})},
                     {O::kTitle, [&, leave = leave](ui::PanelDialog& d) {
                          press({O::kMinUp})(d);
                          // One step up takes 30 to 31, and 31 of 255 is 12.16 %. The same share
                          // of 10 V is 1.2 V.
                          EXPECT_EQ(textIn(&d, O::kMinPercent), "12.16 %");
                          EXPECT_EQ(textIn(&d, O::kMinVoltage), "~1.2 V");
                          // Bit 1 drives the rolls at the minimum speed; the maximum arrows use
                          // bit 0, as the next test shows.
                          driving = requested(FieldId::MeterCommandBits) == 2;
                          leave(d);
                      }},
                     {D::kTitle, press({D::kExit})}});
        EXPECT_TRUE(driving) << name;
        // Zero alone could be an untouched request byte, so the pending check that follows proves
        // that the stop is really on its way.
        EXPECT_EQ(requested(FieldId::MeterCommandBits), 0) << name;
        EXPECT_TRUE(pending(CommandId::SetMeterCommandBits)) << name;
        // CANCEL does not take back a speed either: the step went out when the arrow was pressed.
        EXPECT_EQ(requested(FieldId::MeterMinSpeedOutput), 31) << name << ": what was sent stays";
        // Resets the pass: the dryer takes 31 and the flags clear, then the field goes back to 30.
        // Without this the next way out would begin at 31 and show a different percentage.
        dryerTakesAll();
        set(FieldId::MeterMinSpeedOutput, 30);
    }
}

TEST_F(DiagnosticsScreens, MeterRollsKeepABushelCounterResetOnItsWay)
{
    // The counter reset, bit 3, shares its field with the drive bits, so a drive write that
    // replaced the whole value would lose a reset not yet sent.
    link::queueWrite(app->state(), CommandId::SetMeterCommandBits, 0x08);
    diagnostics({{D::kTitle, press({D::kMeterRolls})},
                 {O::kTitle, [this](ui::PanelDialog& d) {
                      press({O::kMaxDown})(d);
                      // 0x08 for the waiting reset plus 0x01 for driving at the maximum speed.
                      EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x09);
                      press({O::kDefault})(d);
                      EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x09) << "DEFAULT leaves the drive";
                      // DEFAULT sets the maximum to 190, and 190 of 255 is 74.51 %.
                      EXPECT_EQ(textIn(&d, O::kMaxPercent), "74.51 %");
                      press({O::kCancel})(d);
                  }},
                 {D::kTitle, press({D::kExit})}});
    // Leaving removes the drive bit and nothing else, so the reset still goes out.
    EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x08);
    EXPECT_EQ(requested(FieldId::MeterMinSpeedOutput), 32);
    EXPECT_EQ(requested(FieldId::MeterMaxSpeedOutput), 190);
}

TEST_F(DiagnosticsScreens, CalibrationArrowsRepeatWhileHeldAndAcceptQueues)
{
    set(FieldId::DryMoistureOffset, 0);
    set(FieldId::MoistureOut, 155);
    clickWith(WindowId::SetupSelection, kCalibrateMoistureButton, {});  // the hardware menu is hidden: nothing
    diagnostics({{D::kTitle, press({D::kCalibrate})},
                 {C::kTitle, [this](ui::PanelDialog& d) {
                      EXPECT_EQ(textIn(&d, C::kBoxes[2]), "0.0");
                      // Held: nothing for half a second, then a step every tick.
                      app->tasks().fastTick();
                      // Four ticks lie within the delay and make no step.
                      hold(d, C::kUp[2], 4);
                      EXPECT_EQ(textIn(&d, C::kBoxes[2]), "0.0");
                      // A tick with the button up lets the release be noticed before the next
                      // hold.
                      app->tasks().fastTick();
                      // The delay starts afresh: four of the seven ticks pass without effect and
                      // the last three add 0.1 each, giving 0.3. Had the count carried over from
                      // the first hold, the box would read 0.7.
                      hold(d, C::kUp[2], 7);
                      EXPECT_EQ(textIn(&d, C::kBoxes[2]), "0.3");
                      // Two plain presses make two steps with no delay.
                      press({C::kDown[3], C::kDown[3]})(d);
                      EXPECT_EQ(textIn(&d, C::kBoxes[3]), "-0.2");
                      EXPECT_EQ(pendingCount(), 0) << "nothing before ACCEPT";
                      // The readings follow the dryer while the screen is open.
                      set(FieldId::MoistureOut, 149);
                      window(WindowId::MoistureCalibration)->invalidate();
                      test::pumpUntil([&] { return d.client()->accessibleDescription().contains("MOISTURE:    14.9 %"); });
                      EXPECT_NE(d.client()->accessibleDescription().indexOf("MOISTURE:    14.9 %"), -1);
                      press({C::kAccept})(d);
                  }},
                 {D::kTitle, press({D::kExit})}});
    // Offsets are held in tenths: 0.3 is queued as 3 and -0.2 as -2. Only the two boxes that
    // changed are sent.
    EXPECT_EQ(requested(FieldId::DryMoistureOffset), 3);
    EXPECT_EQ(requested(FieldId::DryTempOffset), -2);
    EXPECT_EQ(pendingCount(), 2);
}

TEST_F(DiagnosticsScreens, BushelsSetupRepeatsClearsAndAccepts)
{
    set(FieldId::BushelCalibration, 148);
    set(FieldId::TotalBushels, 7200);
    answer(ui::Answer::No);
    extended(kBphCalibrationButton,
             {{U::kTitle, [this](ui::PanelDialog& d) {
                   // The field counts in finer units than the screen: 7200 is shown as 2, a
                   // division by 3600.
                   EXPECT_EQ(textIn(&d, U::kTotal), " 2");
                   EXPECT_EQ(textIn(&d, U::kMultiplier), "  148 %");
                   app->tasks().fastTick();
                   // Ten ticks leave six steps after the delay, enough to carry 148 past 150 if
                   // nothing held it.
                   hold(d, U::kIncrease, 10);
                   EXPECT_EQ(textIn(&d, U::kMultiplier), "  150 %") << "stops at 150";
                   press({U::kClear})(d);
                   EXPECT_FALSE(pending(CommandId::SetMeterCommandBits)) << "No clears nothing";
                   answer(ui::Answer::Yes);
                   press({U::kClear})(d);
                   // Bit 3 asks the dryer to reset its counter. The screen shows 0 only after the
                   // dryer reports it, which the next lines imitate.
                   EXPECT_EQ(requested(FieldId::MeterCommandBits), 0x08);
                   set(FieldId::TotalBushels, 0);
                   window(WindowId::UnloadBushelsSetup)->invalidate();
                   test::pumpUntil([&] { return textIn(&d, U::kTotal) == " 0"; });
                   EXPECT_EQ(textIn(&d, U::kTotal), " 0");
                   press({U::kAccept})(d);
               }}});
    EXPECT_EQ(requested(FieldId::BushelCalibration), 150);
    EXPECT_TRUE(pending(CommandId::SetBushelCalibration));
}
