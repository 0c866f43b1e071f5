// Unload limits, plenum temperature manager, burner modes and the dryer
// hardware setup, driven by their controls from the setup menus.

#include "qt_app_fixture.h"
#include "setup/burner_mode_dialog.h"
#include "setup/hardware_setup_dialog.h"
#include "setup/setup_ids.h"
#include "setup/unload_dialogs.h"
#include "setup_ui_fixture.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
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

using U = UnloadParametersDialog;
using M = PlenumTempManagerDialog;
using H = HardwareSetupDialog;
using B = BurnerModeDialog;

// Drives the setup dialogs through their controls and checks what ends up queued for the dryer.
// SetUp writes a standard dryer's values and opens the setup menu; a test may then change fields
// with set() before it opens a dialog. Each dialog is given as a title with a step that runs while
// it is open, so the step checks what is shown and has to press the way out it wants tested.
// Afterwards requested(), pending() and pendingCount() tell what was queued, and asked() which
// questions came up.
class HardwareScreens : public test::SetupScreen {
protected:
    void SetUp() override
    {
        // The base class goes first because set() and main() work on what it prepares.
        test::SetupScreen::SetUp();
        set(FieldId::MaxUnloadRate, 80);
        set(FieldId::MinUnloadRate, 10);
        set(FieldId::DryerTypeFlags, 0x80);
        set(FieldId::DryerLengthCode, 6);
        set(FieldId::PanelSwitches2, 0x04);  // the Dryer Model button
        main().command(shell::kCmdSetup);
    }
};

}  // namespace

// The maximum goes 80, 81, 82; the minimum goes to 9 and back to 10. ACCEPT compares with the
// dryer's value and not with whether a button was pressed, so only the maximum is queued.
TEST_F(HardwareScreens, UnloadParametersAcceptQueuesTheChangedLimit)
{
    clickWith(WindowId::SetupSelection, kUnloadParametersButton,
              {{U::kTitle, [](ui::PanelDialog& d) {
                    EXPECT_EQ(textIn(&d, U::kMaxPercent), "80");
                    EXPECT_EQ(textIn(&d, U::kMaxBph), "2250");
                    // The 20ft comes from length code 6, written in SetUp.
                    EXPECT_EQ(textIn(&d, U::kMaxBasis), "*Based upon 20ft dryer @ 17.5 RPM.");
                    press({U::kMaxIncrease, U::kMaxIncrease, U::kMinDecrease})(d);
                    EXPECT_EQ(textIn(&d, U::kMaxPercent), "82");
                    EXPECT_EQ(textIn(&d, U::kMinPercent), "9");
                    press({U::kMinIncrease, U::kAccept})(d);
                }}});
    EXPECT_EQ(requested(FieldId::MaxUnloadRate), 82);
    EXPECT_TRUE(pending(CommandId::SetMaxUnloadRate));
    EXPECT_FALSE(pending(CommandId::SetMinUnloadRate)) << "back at 10";
    EXPECT_TRUE(asked().empty());
}

TEST_F(HardwareScreens, UnloadParametersCancelAndEscapeQueueNothing)
{
    clickWith(WindowId::SetupSelection, kUnloadParametersButton,
              {{U::kTitle, press({U::kMaxIncrease, U::kCancel})}});
    clickWith(WindowId::SetupSelection, kUnloadParametersButton,
              {{U::kTitle, [](ui::PanelDialog& d) {
                    press({U::kMaxIncrease})(d);
                    QTest::keyClick(&d, Qt::Key_Escape);
                }}});
    EXPECT_EQ(pendingCount(), 0);
}

// A maximum equal to the minimum already counts as crossed: one press takes 11 to 10, and the
// question appears.
TEST_F(HardwareScreens, CrossedLimitsAskForDefaults)
{
    set(FieldId::MaxUnloadRate, 11);
    set(FieldId::MinUnloadRate, 10);
    // DECREASE of the maximum to 10: Yes sets 80 and 10.
    answer(ui::Answer::Yes);
    clickWith(WindowId::SetupSelection, kUnloadParametersButton,
              {{U::kTitle, [](ui::PanelDialog& d) {
                    // The answer Yes fills the boxes with the defaults but queues nothing by
                    // itself, which is why CANCEL still leaves the count at 0.
                    press({U::kMaxDecrease})(d);
                    EXPECT_EQ(textIn(&d, U::kMaxPercent), "80");
                    EXPECT_EQ(textIn(&d, U::kMinPercent), "10");
                    press({U::kCancel})(d);
                }}});
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].caption, " ERROR SETTING MAX / MIN UNLOAD RATES");
    EXPECT_EQ(pendingCount(), 0);

    // Asked once a run: the buttons do not ask again, ACCEPT always does; No writes nothing.
    answer(ui::Answer::No);
    // DECREASE crosses the limits again without a question, as the first visit has used up that
    // one. The single entry is therefore ACCEPT's own.
    clickWith(WindowId::SetupSelection, kUnloadParametersButton, {{U::kTitle, press({U::kMaxDecrease, U::kAccept})}});
    ASSERT_EQ(asked().size(), 1u) << "the answer's responder keeps its own list";
    EXPECT_NE(asked()[0].text.indexOf("\t\t\t\t\t\t\t\t\t\t\tSet defaults?  Pressing YES"), -1);
    EXPECT_EQ(pendingCount(), 0);

    // Yes to ACCEPT's question sends the defaults (the minimum the dryer has already).
    answer(ui::Answer::Yes);
    // The dryer still holds 11 and 10, so of the defaults 80 and 10 only the maximum differs and
    // is sent.
    clickWith(WindowId::SetupSelection, kUnloadParametersButton, {{U::kTitle, press({U::kMaxDecrease, U::kAccept})}});
    EXPECT_EQ(requested(FieldId::MaxUnloadRate), 80);
    EXPECT_TRUE(pending(CommandId::SetMaxUnloadRate));
    EXPECT_FALSE(pending(CommandId::SetMinUnloadRate));
}

// The byte holds the step in bits 0 to 2, the time in bits 3 to 5 and on/off in bit 7. It starts
// as 0x38, time 7 and step 0. Both choices wrap: the time goes from 7 to 0, 15 minutes, and the
// step from 0 down to 7, 25 degrees. With bit 7 set that makes 0x87.
TEST_F(HardwareScreens, PlenumTempManager)
{
    set(FieldId::PlenumTempManager, 7 << 3);
    clickWith(WindowId::SetupSelection, kPlenumTempManagerButton,
              {{M::kTitle, [](ui::PanelDialog& d) {
                    EXPECT_TRUE(checkedIn(&d, M::kOff));
                    EXPECT_EQ(textIn(&d, M::kTimeBox), "4 HOURS");
                    press({M::kTimeIncrease, M::kStepDecrease, M::kSelectOnOff})(d);
                    EXPECT_EQ(textIn(&d, M::kTimeBox), "15 MINUTES");
                    EXPECT_EQ(textIn(&d, M::kStepBox), "25 DEG F");
                    EXPECT_TRUE(checkedIn(&d, M::kOn));
                    EXPECT_FALSE(checkedIn(&d, M::kOff));
                    press({M::kAccept})(d);
                }}});
    EXPECT_EQ(requested(FieldId::PlenumTempManager), 0x87);
    EXPECT_TRUE(pending(CommandId::SetPlenumTempManager));
}

// The mode is in the low two bits. The first burner starts as 0x07, AUTO being 3, and ON / OFF
// replaces the 3 with 1 while 0x04 is kept, giving 0x05.
TEST_F(HardwareScreens, BurnerModesByTheirBoxes)
{
    set(FieldId::BurnerMode1, 0x04 | 3);
    clickWith(WindowId::SetupSelection, kBurnerModeButton,
              {{B::kTitle, [](ui::PanelDialog& d) {
                    EXPECT_TRUE(checkedIn(&d, B::kAuto[0]));
                    EXPECT_TRUE(checkedIn(&d, B::kHiLo[1]));
                    // Ticked by hand: ON / OFF wins over AUTO.
                    press({B::kOnOff[0], B::kSelect[1], B::kAccept})(d);
                }}});
    EXPECT_EQ(requested(FieldId::BurnerMode1), 0x05) << "the air switch bit stays";
    EXPECT_EQ(requested(FieldId::BurnerMode2), 1);
    EXPECT_EQ(pendingCount(), 2);

    // The two commands of the first visit are still pending, so the count has to stay at 2 rather
    // than be 0.
    clickWith(WindowId::SetupSelection, kBurnerModeButton, {{B::kTitle, press({B::kAllAuto, B::kCancel})}});
    EXPECT_EQ(pendingCount(), 2) << "CANCEL queues nothing";
}

TEST_F(HardwareScreens, BurnerModeDoesNothingOnAFanOnlyDryer)
{
    set(FieldId::DryerTypeFlags, 0x20);
    // The empty list means that no dialog is expected; seen() then confirms that none opened.
    clickWith(WindowId::SetupSelection, kBurnerModeButton, {});
    EXPECT_TRUE(script.seen().empty());
}

// Opening shows the dryer's codes as they are, even a pair the choices would not allow. The
// correction comes with the first press of the modules choice, not on opening.
TEST_F(HardwareScreens, HardwareSetupShowsTheCodesAndQueuesOnAccept)
{
    set(FieldId::NumModules, 0);
    set(FieldId::NumFanHeaters, 4);  // Six on One module: the dryer's own odd state
    set(FieldId::DryingCriteriaFlags, 0x22);
    openExtendedMenu();
    extended(kDryerModelButton,
             {{H::kTitle, [](ui::PanelDialog& d) {
                   EXPECT_TRUE(checkedIn(&d, H::kModules[0]));
                   EXPECT_TRUE(checkedIn(&d, H::kFanHeaters[4]));
                   EXPECT_TRUE(checkedIn(&d, H::kLengths[6]));
                   EXPECT_TRUE(checkedIn(&d, H::kSevenInch));
                   // A choice outside the allowed ones is disabled, while Six stays ticked because
                   // it is what the dryer reports.
                   EXPECT_FALSE(ui::findControl(&d, H::kFanHeaters[3])->isEnabled()) << "One module: no Four";
                   EXPECT_EQ(static_cast<QAbstractButton*>(ui::findControl(&d, H::kLengths[14]))->text(), "40 ft");
                   press({H::kModulesSelect})(d);  // Two modules: Six becomes Three
                   EXPECT_TRUE(checkedIn(&d, H::kFanHeaters[2]));
                   EXPECT_FALSE(checkedIn(&d, H::kFanHeaters[4]));
                   press({H::kAccept})(d);
               }}});
    EXPECT_EQ(requested(FieldId::NumModules), 1);
    EXPECT_EQ(requested(FieldId::NumFanHeaters), 2);
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x20) << "three fan/heaters end dual-plenum batch";
    // Modules, fan/heaters and the criteria flags; the length was shown but not changed, so it is
    // not among them.
    EXPECT_EQ(pendingCount(), 3);
}

// The question comes at the press, before the box changes, so an answer other than Yes leaves the
// sampler as it was. The second visit answers Yes and accepts, which sets bit 7 alone, 0x80.
TEST_F(HardwareScreens, HardwareSetupAskedBeforeFittingTheSampler)
{
    openExtendedMenu();
    answer(ui::Answer::Cancel);
    extended(kDryerModelButton,
             {{H::kTitle, [](ui::PanelDialog& d) {
                   press({H::kSamplerSelect})(d);
                   EXPECT_FALSE(checkedIn(&d, H::kSamplerShown));
               }}});
    EXPECT_EQ(pendingCount(), 0) << "closed without ACCEPT/EXIT: nothing";
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Selecting YES requires cycled sampler to be installed!!!");

    answer(ui::Answer::Yes);
    extended(kDryerModelButton, {{H::kTitle, press({H::kSamplerSelect, H::kAccept})}});
    EXPECT_EQ(requested(FieldId::SamplerSettings), 0x80);
}

// The same dialog class serves both layouts, so titles, button texts and visibility must be set in
// both directions. The second visit would show anything left over from the fan-only one.
TEST_F(HardwareScreens, FanOnlyLayout)
{
    set(FieldId::DryerTypeFlags, 0x24);
    set(FieldId::NumFanHeaters, 0);
    openExtendedMenu();
    extended(kDryerModelButton,
             {{H::kTitle, [](ui::PanelDialog& d) {
                   // Of the fan buttons only codes 0 and 2 are left, One and Three, the two
                   // between which a fan-only dryer toggles.
                   for (int id : {H::kModulesGroup, H::kLoadGroup, H::kRollSizeGroup, H::kFanHeaters[1], H::kFanHeaters[3],
                                  H::kFanHeaters[4], H::kModulesSelect})
                       EXPECT_FALSE(test::shownIn(&d, id)) << id;
                   EXPECT_EQ(ui::findControlAs<QGroupBox>(&d, H::kLengthGroup)->title(), "Model Number");
                   EXPECT_EQ(ui::findControlAs<QGroupBox>(&d, H::kFanHeatersGroup)->title(), "Number of Fans");
                   EXPECT_EQ(static_cast<QAbstractButton*>(ui::findControl(&d, H::kLengths[14]))->text(), "NOT USED");
                   // One press goes from code 0 straight to 2, passing over the hidden button for
                   // code 1.
                   press({H::kFanHeatersSelect})(d);
                   EXPECT_TRUE(checkedIn(&d, H::kFanHeaters[2]));
                   press({H::kAccept})(d);
               }}});
    EXPECT_EQ(requested(FieldId::NumFanHeaters), 2);

    // The standard layout comes back with a standard dryer.
    set(FieldId::DryerTypeFlags, 0x80);
    extended(kDryerModelButton,
             {{H::kTitle, [](ui::PanelDialog& d) {
                   EXPECT_TRUE(test::shownIn(&d, H::kModulesGroup));
                   EXPECT_EQ(ui::findControlAs<QGroupBox>(&d, H::kLengthGroup)->title(), "Dryer Length (ft)");
                   EXPECT_EQ(static_cast<QAbstractButton*>(ui::findControl(&d, H::kLengths[14]))->text(), "40 ft");
                   press({H::kAccept})(d);
               }}});
}

// ACCEPT asks for the redraw even though nothing was changed in the dialog.
TEST_F(HardwareScreens, AcceptedHardwareRedrawsThePlenumPanelLater)
{
    openExtendedMenu();
    extended(kDryerModelButton, {{H::kTitle, press({H::kAccept})}});
    // The panel must be visible again, since Qt sends no paint events to a hidden widget.
    main().returnToMainScreen(WindowId::ExtendedSetupSelection);
    auto* panel = window(WindowId::CustomView);
    ASSERT_TRUE(panel->isVisible());
    // Lets the paints caused by returning to the main screen finish before counting starts;
    // otherwise they would be counted as the delayed redraw.
    test::pump(50);
    // Needs no Q_OBJECT, as it only overrides a virtual method and has no signals or slots.
    struct Counter : QObject {
        int paints = 0;
        // Returning false passes the event on, so the panel still paints itself while it is
        // watched.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    panel->client()->installEventFilter(&counter);
    // The pace timer counts 25 ticks, then asks for the plenum panel (about 4.4 s later).
    for (int i = 0; i < 25; ++i) app->tasks().paceTick();
    // Paint requests are delivered by the event loop, so without this the zero below would hold
    // even if a tick had asked for a redraw too early.
    test::pump(20);
    EXPECT_EQ(counter.paints, 0);
    // The 26th tick is the one that asks for the panel.
    app->tasks().paceTick();
    test::pump(20);
    // More than zero and not exactly one, because Qt decides how many paint events an update turns
    // into.
    EXPECT_GT(counter.paints, 0);
    panel->client()->removeEventFilter(&counter);
}
