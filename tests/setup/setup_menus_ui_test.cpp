// The two setup menus and the dialogs they open, driven by their controls.

#include "qt_app_fixture.h"
#include "setup/burner_differential_dialog.h"
#include "setup/drying_mode_dialogs.h"
#include "setup/five_speed_dialog.h"
#include "setup/setup_ids.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_entry_dialog.h"
#include "setup_ui_fixture.h"
#include "ui/controls.h"
#include "ui/picture_button.h"
#include "ui/pictures.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;
using link::WindowId;
using test::press;

namespace {

// The scripts passed to clickWith are keyed by these titles, one step for each time a dialog is to
// be driven. A dialog that opens another and is then used again needs two steps.
const QString kModeTitle = DryingModeDialog::kTitle;
const QString kFlowTitle = ContinuousFlowDialog::kTitle;
const QString kBatchTitle = StagedBatchDialog::kTitle;
const QString kFiveSpeedTitle = FiveSpeedDialog::kTitle;
const QString kTemperatureTitle = TemperatureEntryDialog::kTitle;
const QString kTimerTitle = TimerEntryDialog::kTitle;

// Controls of the drying mode dialogs.
constexpr int kContinuousFlow = 1298, kStagedBatchButton = 1299, kContinuousShown = 1297, kStagedShown = 1046;
constexpr int kMoistureControlSetup = 1300, kAccept = 1008;
constexpr int kSchemeMoisture = 1309, kFiveSpeedSetup = 1317, kSafety = 1326, kMaxGrainTemp = 1325, kGrainBox = 1330;
constexpr int kTime = 1311, kTemperature = 1312, kMoisture = 1045, kDual = 1314, kSingleShown = 1049;
constexpr int kMaxTime = 1319, kMaxTimeBox = 1146;

bool checked(ui::PanelDialog& d, int id) { return ui::findControlAs<QAbstractButton>(&d, id)->isChecked(); }
bool enabled(ui::PanelDialog& d, int id) { return ui::findControl(&d, id)->isEnabled(); }
// Reads a line edit if the control is one and otherwise treats it as a button without checking, so
// pass only ids of those two kinds.
QString text(ui::PanelDialog& d, int id)
{
    QWidget* w = ui::findControl(&d, id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return static_cast<QAbstractButton*>(w)->text();
}

class Menus : public test::SetupScreen {
protected:
    void openSetup() { main().command(shell::kCmdSetup); }
    // Uses isHidden and not isVisible: a button inside a menu that is not on the screen is never
    // visible, but it counts as hidden only when it was hidden itself. This lets tests look at the
    // extended menu while the first menu is open.
    bool shownButton(WindowId menu, int id) { return !ui::findControl(window(menu), id)->isHidden(); }
};

}  // namespace

TEST_F(Menus, ButtonsShownByTheDryersBits)
{
    set(FieldId::DryerTypeFlags, 0x20);
    set(FieldId::PanelSwitches2, 0x06);
    openSetup();
    // The tick makes the menus take up the dryer's bits, in both menus, although only one is open.
    app->secondTick();
    EXPECT_FALSE(shownButton(WindowId::SetupSelection, kBurnerModeButton));
    EXPECT_FALSE(shownButton(WindowId::ExtendedSetupSelection, kMeterRollReverseButton));
    EXPECT_TRUE(shownButton(WindowId::ExtendedSetupSelection, kDryerModelButton));
    auto* burner = static_cast<ui::PictureButton*>(ui::findControl(window(WindowId::SetupSelection), kBurnerModeButton));
    // The hidden button also carries the greyed picture. The pointer stays good for the second
    // half, where the same button must change back.
    EXPECT_EQ(burner->shownPicture(), picture::kBurnerModeGreyed);

    set(FieldId::DryerTypeFlags, 0x00);
    app->secondTick();
    // The picture is looked at only after a paint, as the menu may bring its buttons up to date
    // while painting.
    window(WindowId::SetupSelection)->client()->repaint();
    EXPECT_TRUE(shownButton(WindowId::SetupSelection, kBurnerModeButton));
    EXPECT_EQ(burner->shownPicture(), picture::kBurnerMode);
    EXPECT_TRUE(shownButton(WindowId::ExtendedSetupSelection, kMeterRollReverseButton));
}

TEST_F(Menus, ExtendedMenuComesAndGoesAndShowsBatchesInBatchMode)
{
    openSetup();
    test::click(window(WindowId::SetupSelection), kExtendedSetupButton);
    EXPECT_TRUE(window(WindowId::ExtendedSetupSelection)->isVisible());
    EXPECT_FALSE(window(WindowId::SetupSelection)->isVisible());
    EXPECT_FALSE(shownButton(WindowId::ExtendedSetupSelection, kBatchesButton)) << "continuous flow";

    set(FieldId::DryingMode, 1);
    // No tick here: the paint alone has to notice the new mode. Events are then run briefly so
    // that the change can take effect.
    window(WindowId::ExtendedSetupSelection)->client()->repaint();
    test::pump(10);
    EXPECT_TRUE(shownButton(WindowId::ExtendedSetupSelection, kBatchesButton)) << "at the next paint";

    test::click(window(WindowId::ExtendedSetupSelection), kExtendedSetupExit);
    EXPECT_TRUE(window(WindowId::SetupSelection)->isVisible());
    // Moving between the two menus must not count as leaving setup, so the flag stays 0 until the
    // exit of the first menu sets it to 1.
    EXPECT_EQ(app->state().panel.viewApplyEnabled.load(), 0) << "still in the setup menus";
    test::click(window(WindowId::SetupSelection), kSetupSelectionExit);
    EXPECT_EQ(app->state().panel.viewApplyEnabled.load(), 1);
    EXPECT_TRUE(window(WindowId::DryerPic)->isVisible());
}

TEST_F(Menus, TempScaleSwitchesAtOnceAndKeepsTheSafetyBits)
{
    set(FieldId::ViewAndSelectFlags, 0x3B);
    // A switch that started from this value would send 0x80 alone and drop the 0x38 bits that the
    // dryer has set.
    link::writeField(app->state().request, FieldId::ViewAndSelectFlags, 0x00);  // stale
    openSetup();
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    answer(ui::Answer::No);
    test::click(window(WindowId::ExtendedSetupSelection), kTempScaleButton);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].caption, "SWITCH TO SI UNITS OF MEASURE");
    EXPECT_EQ(asked()[0].buttons, ui::MbButtons::YesNoCancel);
    EXPECT_EQ(asked()[0].icon, ui::MbIcon::Information);
    EXPECT_EQ(pendingCount(), 0) << "No changes nothing";

    answer(ui::Answer::Yes);
    test::click(window(WindowId::ExtendedSetupSelection), kTempScaleButton);
    EXPECT_EQ(app->state().panel.metricUnits.load(), 1);
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0xB8);
}

TEST_F(Menus, MeterRollReverseAndBatchCounterQuestions)
{
    set(FieldId::PanelSwitches2, 0x02);
    set(FieldId::MeteringOptions, 0x10);
    set(FieldId::DryingMode, 1);
    set(FieldId::BatchCount, 12);
    openSetup();
    // Lets the menu show the two optional buttons, which depend on the switch bit and the batch
    // mode set above, before they are clicked.
    app->secondTick();
    answer(ui::Answer::Cancel);
    test::click(window(WindowId::ExtendedSetupSelection), kMeterRollReverseButton);
    EXPECT_EQ(asked().back().text, "Do you wish to DEACTIVATE the Metering Roll Reverse Option?");
    EXPECT_EQ(asked().back().caption, " METERING ROLL REVERSE OPTION");
    // Cancel has to leave the option alone just as No does: nothing may be queued.
    EXPECT_FALSE(pending(CommandId::SetMeteringOptions));
    answer(ui::Answer::Yes);
    test::click(window(WindowId::ExtendedSetupSelection), kMeterRollReverseButton);
    // The option bit 0x10 was the only one set, so turning it off sends 0x00.
    EXPECT_EQ(requested(FieldId::MeteringOptions), 0x00);

    answer(ui::Answer::No);
    test::click(window(WindowId::ExtendedSetupSelection), kBatchesButton);
    EXPECT_EQ(asked().back().caption, "BATCH COUNTER");
    EXPECT_EQ(asked().back().icon, ui::MbIcon::Error);
    EXPECT_FALSE(pending(CommandId::SetBatchCount));
    answer(ui::Answer::Yes);
    test::click(window(WindowId::ExtendedSetupSelection), kBatchesButton);
    EXPECT_TRUE(pending(CommandId::SetBatchCount));
    // The dryer counts 12 batches. The pending flag checked just above matters as much as this
    // zero, since it is what gets the zero sent.
    EXPECT_EQ(requested(FieldId::BatchCount), 0);
}

TEST_F(Menus, DryingModeSelectionQueuesTheModeOnAccept)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::UnloadMode, 6);
    openSetup();
    clickWith(WindowId::SetupSelection, kDryingModeButton, {{kModeTitle, [](ui::PanelDialog& d) {
                                                                 EXPECT_TRUE(checked(d, kStagedShown));
                                                                 // press() returns a step that takes a dialog, so
                                                                 // inside a longer step it has to be called with d.
                                                                 press({kContinuousFlow})(d);
                                                                 EXPECT_TRUE(checked(d, kContinuousShown));
                                                                 EXPECT_FALSE(checked(d, kStagedShown));
                                                                 press({kAccept})(d);
                                                             }}});
    EXPECT_EQ(requested(FieldId::DryingMode), 0);
    // Leaving batch also replaces the unload mode: the 6 held by the dryer becomes 1, although the
    // user chose only the drying mode. The criteria flags are queued with it.
    EXPECT_EQ(requested(FieldId::UnloadMode), 1);
    EXPECT_TRUE(pending(CommandId::SetDryingCriteriaFlags));
}

TEST_F(Menus, ASinglePlenumDryerCannotChooseBatch)
{
    set(FieldId::DryerTypeFlags, 0x20);
    set(FieldId::DryingMode, 1);
    openSetup();
    clickWith(WindowId::SetupSelection, kDryingModeButton, {{kModeTitle, [](ui::PanelDialog& d) {
                                                                 // The dryer reports batch, but type bit 0x20 makes
                                                                 // the dialog start on continuous flow and greys the
                                                                 // batch button.
                                                                 EXPECT_TRUE(checked(d, kContinuousShown));
                                                                 EXPECT_FALSE(enabled(d, kStagedBatchButton));
                                                                 press({kAccept})(d);
                                                             }}});
    // ACCEPT without choosing anything still sends mode 0, since the dryer's own mode 1 differs
    // from what the dialog showed.
    EXPECT_EQ(requested(FieldId::DryingMode), 0) << "the dryer is told continuous flow";
}

TEST_F(Menus, FiveSpeedSetupTakesTheSchemeJustChosen)
{
    set(FieldId::UnloadMode, 5);  // the dryer still runs the temperature scheme
    // Fills the four shadow bytes 226 to 229, which are the dryer's present settings when the
    // five-speed dialog opens.
    for (int i = 0; i < 4; ++i) app->state().setShadowByte(226 + i, static_cast<std::uint8_t>(std::array {6, 2, 6, 3}[i]));
    openSetup();
    // The flow dialog stays open beneath the five-speed dialog, so it has a step before and a step
    // after it. Only the last step accepts it.
    clickWith(WindowId::SetupSelection, kMcSetupButton,
              {{kFlowTitle,
                [](ui::PanelDialog& d) {
                    press({kSchemeMoisture})(d);
                    EXPECT_TRUE(enabled(d, kFiveSpeedSetup));
                    press({kFiveSpeedSetup})(d);
                }},
               {kFiveSpeedTitle,
                [this](ui::PanelDialog& d) {
                    // The dryer still reports scheme 5, so this title can only come from the
                    // choice just made in the dialog underneath.
                    EXPECT_EQ(ui::findControlAs<QGroupBox>(&d, FiveSpeedDialog::kLimitGroup)->title(), "MOISTURE");
                    EXPECT_FALSE(pending(CommandId::SetUnloadMode)) << "opening writes no UnloadMode";
                    press({FiveSpeedDialog::kDefaults, FiveSpeedDialog::kAccept})(d);
                }},
               {kFlowTitle, press({kAccept})}});
    EXPECT_TRUE(pending(CommandId::SetMcBracket1));
    // The defaults queue bracket 1 but not bracket 0, so accepting does not send every bracket
    // blindly.
    EXPECT_FALSE(pending(CommandId::SetMcBracket0));
    EXPECT_EQ(requested(FieldId::UnloadMode), 4) << "ACCEPT sends the moisture scheme";
}

TEST_F(Menus, ContinuousFlowMaxGrainTempAndSafety)
{
    set(FieldId::UnloadMode, 1);
    set(FieldId::ViewAndSelectFlags, 0x30);
    set(FieldId::DryingCriteriaTemp, 150);
    openSetup();
    clickWith(WindowId::SetupSelection, kMcSetupButton,
              {{kFlowTitle,
                [](ui::PanelDialog& d) {
                    // The button names what a press will do, not the present state: with bits 0x30
                    // set the safety is on and it reads DISABLE.
                    EXPECT_EQ(text(d, kSafety), "DISABLE");
                    EXPECT_EQ(text(d, kGrainBox), "150 F");
                    press({kMaxGrainTemp})(d);
                }},
               {kTemperatureTitle,
                press({TemperatureEntryDialog::kDigitKeys[1], TemperatureEntryDialog::kDigitKeys[8],
                       TemperatureEntryDialog::kDigitKeys[0], TemperatureEntryDialog::kAcceptKey})},
               {kFlowTitle, [](ui::PanelDialog& d) {
                    // The entered value shows in the flow dialog at once, before anything is sent
                    // to the dryer.
                    EXPECT_EQ(text(d, kGrainBox), "180 F");
                    press({kSafety})(d);
                    EXPECT_EQ(text(d, kSafety), "ENABLE");
                    // With the safety off the limit can no longer be edited, yet the 180 entered
                    // before is still sent on ACCEPT.
                    EXPECT_FALSE(enabled(d, kMaxGrainTemp));
                    press({kAccept})(d);
                }}});
    EXPECT_EQ(requested(FieldId::DryingCriteriaTemp), 180);
    // Turning the safety off clears both bits of 0x30, not just one.
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0x00);
}

TEST_F(Menus, StagedBatchNeedsACriterionAndStartsFromTheDryersUnloadMode)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::UnloadMode, 0x26);
    link::writeField(app->state().request, FieldId::UnloadMode, 0x00);  // stale
    openSetup();
    clickWith(WindowId::SetupSelection, kMcSetupButton, {{kBatchTitle, [this](ui::PanelDialog& d) {
                                                              // No criterion is chosen yet, so this ACCEPT only
                                                              // brings up the help message. The second one, after
                                                              // Time is pressed, goes through.
                                                              press({kAccept})(d);
                                                              ASSERT_EQ(asked().size(), 1u);
                                                              EXPECT_EQ(asked()[0].caption, "Select Drying Criteria Help");
                                                              EXPECT_TRUE(d.isVisible()) << "stays open";
                                                              press({kTime, kAccept})(d);
                                                          }}});
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x10);
    // From the dryer's 0x26 the low bits are cleared and 0x20 is kept. Starting from the stale
    // request would have given 0x00.
    EXPECT_EQ(requested(FieldId::UnloadMode), 0x20);
}

TEST_F(Menus, DualPlenumIsRefusedOnSeveralFanHeaters)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::NumFanHeaters, 1);
    // This is a code and not a count: 1 stands for two fan/heaters, which is already too many for
    // dual plenum.
    openSetup();
    answer(ui::Answer::Retry);
    clickWith(WindowId::SetupSelection, kMcSetupButton, {{kBatchTitle, [this](ui::PanelDialog& d) {
                                                              press({kTemperature, kDual})(d);
                                                              ASSERT_EQ(asked().size(), 1u);
                                                              EXPECT_EQ(asked()[0].text,
                                                                        "Dual-Plenum Temperature Mode is only available on "
                                                                        "single fan/heater models.");
                                                              EXPECT_EQ(asked()[0].buttons, ui::MbButtons::RetryCancel);
                                                              // The refusal puts the choice back to single
                                                              // whichever way the message is answered here, Retry
                                                              // included, and the dialog goes on.
                                                              EXPECT_TRUE(checked(d, kSingleShown));
                                                              press({kAccept})(d);
                                                          }}});
    // Only the temperature criterion 0x20 is sent. An accepted dual choice would have added 0x02.
    EXPECT_EQ(requested(FieldId::DryingCriteriaFlags), 0x20);
}

TEST_F(Menus, MaxTimeAndTheSetupChainCloseTogether)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::ViewAndSelectFlags, 0x20);
    set(FieldId::StagedBatchTime, 90 * 60);
    openSetup();
    // The mode dialog has only this one step although it opens the others: accepting the batch
    // dialog has to close it too, as no later step would.
    clickWith(WindowId::SetupSelection, kDryingModeButton,
              {{kModeTitle, press({kMoistureControlSetup})},
               {kBatchTitle,
                [](ui::PanelDialog& d) {
                    press({kTemperature})(d);
                    // The max time button is checked only after the temperature criterion is
                    // chosen, and is then usable.
                    EXPECT_TRUE(enabled(d, kMaxTime));
                    press({kMaxTime})(d);
                }},
               {kTimerTitle, press({TimerEntryDialog::kDefaultKey, TimerEntryDialog::kAcceptKey})},
               {kBatchTitle, [](ui::PanelDialog& d) {
                    EXPECT_EQ(text(d, kMaxTimeBox), "255:00");
                    press({kAccept})(d);
                }}});
    // The default key replaces the dryer's 90 minutes with 255:00, sent in seconds as 15300.
    EXPECT_EQ(requested(FieldId::StagedBatchTime), 255 * 60);
    // Bit 0x08 is added for the max time and the 0x20 already there is kept.
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0x28);
}

TEST_F(Menus, BurnerDifferentialQueuesOnlyWhatChanged)
{
    // Gives all six plenums a differential of 2, so that a press can either change a value or set
    // the one already there.
    for (int i = 0; i < 6; ++i) app->state().setShadowByte(95 + i, 2);
    openSetup();
    using D = BurnerDifferentialDialog;
    extended(kDifferentialButton,
             {{D::kTitle, [](ui::PanelDialog& d) {
                   // Button arrays count from 0 and differential() from 1: index 1 is plenum 2,
                   // and degree index 2 is 3 degrees.
                   press({D::kPlenumButtons[1], D::kDegreeButtons[2]})(d);
                   auto& dialog = static_cast<D&>(d);
                   EXPECT_EQ(dialog.differential(2), 3);
                   // Paint first, because the description read next is expected to match what was
                   // last drawn.
                   d.client()->repaint();
                   EXPECT_TRUE(d.client()->accessibleDescription().contains("PLENUM 2:   3 \u00B0F (selected)"));
                   press({D::kPlenumButtons[3], D::kDegreeButtons[1], D::kAcceptExit})(d);
               }}});
    EXPECT_TRUE(pending(CommandId::SetBurnerDifferential2));
    // Plenum 2 is at byte 99, not 96, so bytes 95 to 100 do not follow the plenum order.
    EXPECT_EQ(app->state().requestByte(99), 3);
    EXPECT_EQ(pendingCount(), 1) << "plenum 4 was given the 2 it had";
}

TEST_F(Menus, EveryPictureButtonHasBothFacesAndItsCaptionAsName)
{
    int buttons = 0;
    for (WindowId id : {WindowId::TimerSelect, WindowId::TempSelect, WindowId::SetupSelection,
                        WindowId::ExtendedSetupSelection}) {
        for (auto* b : window(id)->findChildren<ui::PictureButton*>()) {
            ++buttons;
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->controlId();
            EXPECT_FALSE(ui::picture(b->shownPicture()).isNull()) << b->controlId();
            // Holding the button down switches shownPicture() to the pressed face, so the same
            // calls check both. The button is released again so that it is left as found.
            b->setDown(true);
            EXPECT_FALSE(ui::picture(b->shownPicture()).isNull()) << b->controlId() << " pressed";
            EXPECT_EQ(ui::picture(b->shownPicture()).size(), b->size()) << b->controlId();
            b->setDown(false);
        }
    }
    // The total of 41 keeps the loop honest: if findChildren found nothing, every check inside it
    // would pass unseen. Adding or removing a picture button means changing this sum.
    EXPECT_EQ(buttons, 4 + 5 + 10 + 3 + 7 + 12) << "exits, timer, plenum, grain, hardware and extended buttons";
    // These faces depend on the dryer's state, so the loop above may not come across them. They
    // are looked up directly.
    EXPECT_FALSE(ui::picture(picture::kBurnerModeGreyed).isNull());
    EXPECT_FALSE(ui::picture(picture::kMoistureControlSetup + 1).isNull());
}
