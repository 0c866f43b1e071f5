// The timer and temperature screens, the batch drying timers panel and the
// MISC button's setpoints, driven by their controls.

#include "qt_app_fixture.h"
#include "setup/batch_timers_window.h"
#include "setup/setup_ids.h"
#include "setup/temp_select_screen.h"
#include "setup/temperature_entry_dialog.h"
#include "setup/timer_entry_dialog.h"
#include "setup_ui_fixture.h"
#include "ui/controls.h"
#include "ui/panel_surface.h"

#include <QAbstractButton>
#include <QTest>

using namespace pelarin;
using namespace pelarin::setup;
using link::CommandId;
using link::FieldId;
using link::WindowId;
using test::DialogStep;
using test::press;

namespace {

const QString kTimerTitle = TimerEntryDialog::kTitle;
const QString kTemperatureTitle = TemperatureEntryDialog::kTitle;

// Key ids for typed digits: "m15" on the minutes keypad, "s30" on the seconds keypad.
std::vector<int> timerKeys(const std::string& keys)
{
    std::vector<int> ids;
    // The first character picks the keypad, m for minutes and anything else for seconds. The
    // string must not be empty, or substr(1) throws.
    const auto& pad = keys[0] == 'm' ? TimerEntryDialog::kMinutesKeys : TimerEntryDialog::kSecondsKeys;
    // The pads are indexed by digit, so the characters after the first must be 0 to 9.
    for (char c : keys.substr(1)) ids.push_back(pad[static_cast<std::size_t>(c - '0')]);
    return ids;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    // Joins the parts in the order given, which is the order in which press() touches the keys:
    // digits first, then ACCEPT or CANCEL.
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<int> temperatureKeys(const std::string& digits)
{
    std::vector<int> ids;
    // There is one keypad here, so unlike the timer keys no prefix letter is needed.
    for (char c : digits) ids.push_back(TemperatureEntryDialog::kDigitKeys[static_cast<std::size_t>(c - '0')]);
    return ids;
}

constexpr int kTimerAccept = TimerEntryDialog::kAcceptKey;
constexpr int kTempAccept = TemperatureEntryDialog::kAcceptKey;

// Opens the timer and temperature screens through the main window's own commands, and leaves the
// entries to dialog steps.
class Screens : public test::SetupScreen {
protected:
    void openTimers() { main().command(shell::kCmdTimers); }
    void openTemps() { main().command(shell::kCmdTemps); }
    // The dialog lies whole on the 640 × 480 surface.
    static std::function<void(ui::PanelDialog&)> onScreen(std::function<void(ui::PanelDialog&)> then)
    {
        // The callback is captured by value, because the returned function runs after onScreen()
        // has returned.
        return [then](ui::PanelDialog& d) {
            // An EXPECT rather than an ASSERT, so the step still runs when the position is wrong
            // and its keys close the dialog.
            EXPECT_TRUE(QRect(0, 0, 640, 480).contains(d.geometry())) << d.title().toStdString();
            then(d);
        };
    }
};

}  // namespace

TEST_F(Screens, TheTimerScreenShowsTheSettingsTheDryerReports)
{
    set(FieldId::LoadDelayPreset, 2 * 60);
    set(FieldId::CoolDownPreset, 15 * 60 + 30);
    set(FieldId::MoistureControlType, 0x08);
    openTimers();
    auto* load = window(WindowId::LoadDelayChild);
    ASSERT_NE(load, nullptr);
    // The panels put their text into the accessible description when they paint, so a forced paint
    // comes before each reading.
    load->client()->repaint();
    EXPECT_TRUE(load->client()->accessibleDescription().contains("002 Minutes"));
    EXPECT_TRUE(load->client()->accessibleDescription().contains("[Range is 30 Seconds to 10 Minutes]"));
    auto* fan = window(WindowId::FanDelayChild);
    fan->client()->repaint();
    // The cool down preset is read on the fan delay panel: 930 seconds become 15 minutes and 30
    // seconds.
    EXPECT_TRUE(fan->client()->accessibleDescription().contains("015 Minutes\n30 Seconds"));
    auto* oog = window(WindowId::OutOfGrainChild);
    oog->client()->repaint();
    EXPECT_TRUE(oog->client()->accessibleDescription().contains("functional when load is in Auto"));
}

TEST_F(Screens, AnAcceptedTimerIsQueuedAsItsPair)
{
    set(FieldId::OutOfGrainPreset, 8 * 60);
    openTimers();
    clickWith(WindowId::TimerSelect, kOutOfGrainButton,
              {{kTimerTitle, onScreen(press(concat({timerKeys("m15"), timerKeys("s30"), {kTimerAccept}})))}});
    EXPECT_TRUE(pending(CommandId::SetOutOfGrainPreset));
    // The preset is sent as two bytes, minutes in 26 and seconds in 27, not as one number of
    // seconds.
    EXPECT_EQ(app->state().requestByte(26), 15);
    EXPECT_EQ(app->state().requestByte(27), 30);
    EXPECT_TRUE(asked().empty());
}

TEST_F(Screens, AnOutOfRangeTimerIsRefusedWithTheWarning)
{
    set(FieldId::LoadDelayPreset, 2 * 60);
    openTimers();
    clickWith(WindowId::TimerSelect, kLoadDelayButton,
              {{kTimerTitle, press(concat({timerKeys("m0"), timerKeys("s9"), {kTimerAccept}}))}});
    // 0 minutes 9 seconds is under the 30 seconds that the load delay panel gives as its lower
    // end.
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "The value entered is out of range.");
    EXPECT_EQ(asked()[0].caption, "WARNING!");
    EXPECT_EQ(asked()[0].buttons, ui::MbButtons::Ok);
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_EQ(app->state().requestByte(31), 0) << "the setting is not changed";
}

TEST_F(Screens, DefaultAndCancel)
{
    set(FieldId::OutOfGrainPreset, 3 * 60);
    openTimers();
    clickWith(WindowId::TimerSelect, kOutOfGrainButton,
              {{kTimerTitle, press({TimerEntryDialog::kDefaultKey, kTimerAccept})}});
    // The default key only fills in the 8 minutes; the ACCEPT after it is what queues them.
    EXPECT_EQ(requested(FieldId::OutOfGrainPreset), 8 * 60);

    clickWith(WindowId::TimerSelect, kUnloadDelayButton,
              {{kTimerTitle, press(concat({timerKeys("m5"), {TimerEntryDialog::kCancelKey}}))}});
    // The 5 typed before CANCEL is dropped.
    EXPECT_FALSE(pending(CommandId::SetUnloadDelayPreset));
}

TEST_F(Screens, FanDelayLimitFollowsTheDryerType)
{
    // No dryer type is set at first, so 26 seconds is over the limit; with type bit 0x20 set, 59
    // seconds is accepted.
    openTimers();
    auto typeFanDelay = [&](const char* seconds) {
        clickWith(WindowId::TimerSelect, kFanDelayButton,
                  {{kTimerTitle, press(concat({timerKeys("m0"), timerKeys(seconds), {kTimerAccept}}))}});
    };
    typeFanDelay("s26");
    EXPECT_EQ(asked().size(), 1u);
    EXPECT_FALSE(pending(CommandId::SetFanDelayPreset));
    set(FieldId::DryerTypeFlags, 0x20);
    typeFanDelay("s59");
    // asked() adds up over the whole test, so a count still at 1 means the second entry brought no
    // new warning.
    EXPECT_EQ(asked().size(), 1u);
    EXPECT_EQ(requested(FieldId::FanDelayPreset), 59);
}

TEST_F(Screens, OpeningAnEntryLeavesAWriteOnItsWayAlone)
{
    set(FieldId::CoolDownPreset, 5 * 60);
    link::queueWrite(app->state(), CommandId::SetCoolDownPreset, 45 * 60);
    openTimers();
    clickWith(WindowId::TimerSelect, kCoolDownButton, {{kTimerTitle, [](ui::PanelDialog& d) {
                                                           auto& dialog = static_cast<TimerEntryDialog&>(d);
                                                           // The cast holds because the step runs only for a
                                                           // dialog with the timer title. The keypad starts
                                                           // from the 45 minutes on their way, not from the 5
                                                           // the dryer still reports; otherwise a plain ACCEPT
                                                           // would undo the waiting write.
                                                           EXPECT_EQ(dialog.keypad().value(), (MinSec {45, 0}));
                                                           press({TimerEntryDialog::kCancelKey})(d);
                                                       }}});
    EXPECT_EQ(requested(FieldId::CoolDownPreset), 45 * 60);
    EXPECT_TRUE(pending(CommandId::SetCoolDownPreset));
}

TEST_F(Screens, PlenumSetpointAcceptedAndRefused)
{
    set(FieldId::PlenumSetpoint1, 180);
    openTemps();
    clickWith(WindowId::TempSelect, kPlenum1Button, {{kTemperatureTitle, press(concat({temperatureKeys("250"), {kTempAccept}}))}});
    EXPECT_EQ(requested(FieldId::PlenumSetpoint1), 250);
    // 250 is 0xFA and fits in the low byte of the field, which is byte 69.
    EXPECT_EQ(app->state().requestByte(69), 0xFA);
    EXPECT_TRUE(pending(CommandId::SetPlenumSetpoint1));
    // Clears the flag as if the command had been sent, passing the current token because the flag
    // is cleared only for a matching one. Without this the first entry's flag would hide whether
    // the second was refused.
    app->state().clearFlagIf(link::commandIndex(CommandId::SetPlenumSetpoint1),
                             app->state().flagToken(link::commandIndex(CommandId::SetPlenumSetpoint1)));

    // One degree over the largest accepted value.
    clickWith(WindowId::TempSelect, kPlenum1Button, {{kTemperatureTitle, press(concat({temperatureKeys("251"), {kTempAccept}}))}});
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].caption, "WARNING!");
    EXPECT_FALSE(pending(CommandId::SetPlenumSetpoint1));
}

TEST_F(Screens, MetricEntriesAreClampedAndDefaultsExact)
{
    app->state().panel.metricUnits = 1;
    set(FieldId::PlenumSetpoint1, 180);
    openTemps();
    clickWith(WindowId::TempSelect, kPlenum1Button, {{kTemperatureTitle, [](ui::PanelDialog& d) {
                                                          auto& dialog = static_cast<TemperatureEntryDialog&>(d);
                                                          // 180 °F is 82.2 °C and is shown as 82.
                                                          EXPECT_EQ(dialog.keypad().shown(), 82);
                                                          EXPECT_EQ(d.client()->accessibleDescription(), "082 \u00B0C");
                                                          press(concat({temperatureKeys("121"), {kTempAccept}}))(d);
                                                      }}});
    // 121 °C is 249.8 °F, so the entry lands right at the maximum.
    EXPECT_EQ(requested(FieldId::PlenumSetpoint1), 250) << "not 251 over the 250 maximum";

    set(FieldId::PlenumSetpoint1, 200);
    clickWith(WindowId::TempSelect, kPlenum1Button,
              {{kTemperatureTitle, press({TemperatureEntryDialog::kDefaultKey, kTempAccept})}});
    // The default has to arrive as exactly 180 °F; the 82 °C on the keypad would convert to only
    // 179.6.
    EXPECT_EQ(requested(FieldId::PlenumSetpoint1), 180);
}

TEST_F(Screens, PlenumButtonsFollowTheConfiguration)
{
    set(FieldId::NumFanHeaters, 2);
    openTemps();
    test::pump(10);
    // isHidden() tells whether the button itself was hidden, whatever the state of the windows
    // around it.
    auto shown = [&](int id) { return !ui::findControl(window(WindowId::TempSelect), id)->isHidden(); };
    EXPECT_TRUE(shown(kPlenum1Button));
    // Plenum button ids run downwards from plenum 1, and NumFanHeaters 2 stands for three plenums.
    EXPECT_TRUE(shown(kPlenum1Button - 2)) << "plenum 3";
    EXPECT_FALSE(shown(kPlenum1Button - 3)) << "plenum 4";
    // Where the hidden Plenum 4 lies nothing opens.
    clickWith(WindowId::TempSelect, kPlenum1Button - 3, {});

    set(FieldId::DryingMode, 1);
    set(FieldId::DryingCriteriaFlags, 0x02);
    set(FieldId::NumFanHeaters, 0);
    // With the dryer's mode changed, painting the two panels is what makes the buttons follow; the
    // pump then lets the change settle.
    window(WindowId::PlenumSetpointChild)->client()->repaint();
    window(WindowId::GrainTempSetpointChild)->client()->repaint();
    test::pump(10);
    EXPECT_FALSE(shown(kPlenum1Button));
    // Drying mode 1 with criteria bit 0x02 is the dual mode, where a low and a high button replace
    // the single setpoint.
    EXPECT_TRUE(shown(kPlenum1LoButton));
    EXPECT_TRUE(shown(kPlenum1HiButton));
    EXPECT_FALSE(shown(kPlenum2LoButton));
    EXPECT_TRUE(shown(kGrainHiButton));
    EXPECT_FALSE(shown(kGrainTempButton));
    clickWith(WindowId::TempSelect, kPlenum1LoButton, {{kTemperatureTitle, press(concat({temperatureKeys("170"), {kTempAccept}}))}});
    // The low button has a setpoint of its own and does not edit PlenumSetpoint1.
    EXPECT_EQ(requested(FieldId::PlenumSetpointC), 170);
}

TEST_F(Screens, InModeThreeTheGrainPanelShowsTheSetpointItsButtonEdits)
{
    set(FieldId::DryingMode, 3);
    set(FieldId::GrainTempSetpoint, 105);
    set(FieldId::UpperSetpoint, 133);
    openTemps();
    auto* grain = window(WindowId::GrainTempSetpointChild);
    grain->client()->repaint();
    // 133 is the upper setpoint. The 105 in the grain setpoint is there to show up if the panel
    // read the wrong field.
    EXPECT_TRUE(grain->client()->accessibleDescription().startsWith("133 \u00B0F"));
    clickWith(WindowId::TempSelect, kGrainTempButton, {{kTemperatureTitle, press(concat({temperatureKeys("180"), {kTempAccept}}))}});
    EXPECT_EQ(requested(FieldId::UpperSetpoint), 180) << "up to 180 F for the upper setpoint";
    EXPECT_FALSE(pending(CommandId::SetGrainTempSetpoint));
}

TEST_F(Screens, MiscEditsTheGrainSetpointsWithItsOwnLimits)
{
    set(FieldId::UnloadMode, 1);
    set(FieldId::GrainTempSetpoint, 110);
    // The steps are handed over before the command, because the command itself brings up the
    // dialog.
    script.play({{kTemperatureTitle, press(concat({temperatureKeys("161"), {kTempAccept}}))}});
    main().command(shell::kCmdMisc);
    EXPECT_TRUE(script.finished());
    // One degree over is refused here, although the temperature screen takes up to 180 for the
    // upper setpoint.
    EXPECT_EQ(asked().size(), 1u) << "160 F is MISC's limit";

    set(FieldId::DryingMode, 3);
    // In mode 3 MISC asks twice, for the lower setpoint first and then the upper, so the order of
    // the steps decides which field gets which value.
    script.play({{kTemperatureTitle, press(concat({temperatureKeys("100"), {kTempAccept}}))},
                 {kTemperatureTitle, press(concat({temperatureKeys("140"), {kTempAccept}}))}});
    main().command(shell::kCmdMisc);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(requested(FieldId::LowerSetpoint), 100);
    EXPECT_EQ(requested(FieldId::UpperSetpoint), 140);
}

TEST_F(Screens, BatchTimerButtonsOpenTheirPresetsAndTheEntryStaysOnScreen)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::CoolTimerPreset, 20 * 60);
    // The batch panel goes with the drying mode, so the view is applied again after the mode is
    // set.
    main().applyView();
    clickWith(WindowId::BatchDrying, kBatchCool,
              {{kTimerTitle, onScreen(press(concat({timerKeys("m60"), timerKeys("s0"), {kTimerAccept}})))}});
    // 60:00 is the largest cool time; the entry below with one second more is refused.
    EXPECT_EQ(requested(FieldId::CoolTimerPreset), 60 * 60);
    clickWith(WindowId::BatchDrying, kBatchCool,
              {{kTimerTitle, press(concat({timerKeys("m60"), timerKeys("s1"), {kTimerAccept}}))}});
    EXPECT_EQ(asked().size(), 1u);
    clickWith(WindowId::BatchDrying, kBatchDry,
              {{kTimerTitle, press(concat({timerKeys("m200"), timerKeys("s0"), {kTimerAccept}}))}});
    // The dry timer has a higher limit, so 200 minutes passes without a warning.
    EXPECT_EQ(requested(FieldId::DryTimerPreset), 200 * 60);
}

TEST_F(Screens, DualModeShowsHiAndLoHeatWhichOpenTheirOwnPresets)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::DryingCriteriaFlags, 0x02);
    main().applyView();
    auto* batch = window(WindowId::BatchDrying);
    EXPECT_TRUE(ui::findControl(batch, kBatchDry)->isHidden());
    EXPECT_FALSE(ui::findControl(batch, kBatchHiHeat)->isHidden());
    clickWith(WindowId::BatchDrying, kBatchHiHeat, {{kTimerTitle, press(concat({timerKeys("m45"), {kTimerAccept}}))}});
    // High heat uses the ordinary dry timer preset, while low heat has a field of its own.
    EXPECT_TRUE(pending(CommandId::SetDryTimerPreset));
    clickWith(WindowId::BatchDrying, kBatchLoHeat, {{kTimerTitle, press(concat({timerKeys("m30"), {kTimerAccept}}))}});
    // Only minutes were typed, so only the minutes are compared.
    EXPECT_EQ(requested(FieldId::LoHeatTimerPreset) / 60, 30);

    // The panel's own paint keeps the buttons with the dryer's mode.
    set(FieldId::DryingCriteriaFlags, 0x00);
    batch->client()->repaint();
    test::pump(10);
    EXPECT_FALSE(ui::findControl(batch, kBatchDry)->isHidden());
}

TEST_F(Screens, HoldingATimerButtonOffersTheReloadAndItsReleaseOpensNothing)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::CoolTimerPreset, 20 * 60);
    set(FieldId::CoolTimer, 3 * 60);
    main().applyView();
    answer(ui::Answer::Yes);
    auto* cool = ui::findControlAs<QAbstractButton>(window(WindowId::BatchDrying), kBatchCool);
    // An empty script expects no dialog; one that opens anyway is counted in unexpected().
    script.play({});
    QTest::mousePress(cool, Qt::LeftButton);
    app->secondTick();
    app->secondTick();  // held about two seconds: the question is posted
    // The question is posted and not asked within the tick, so events must run before the log is
    // read.
    test::pump(20);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "Reload COOL TIMER with 20 minutes and 00 seconds?");
    EXPECT_TRUE(pending(CommandId::ReloadCoolTimer));
    QTest::mouseRelease(cool, Qt::LeftButton);
    // Leaves time for a dialog that the release might open through a later event.
    test::pump(100);
    EXPECT_EQ(script.unexpected(), 0) << "the release opened the entry dialog";

    // A plain touch still opens it.
    clickWith(WindowId::BatchDrying, kBatchCool, {{kTimerTitle, press({TimerEntryDialog::kCancelKey})}});
}

TEST_F(Screens, AveragingWordsReplaceTheDryTime)
{
    set(FieldId::DryingMode, 1);
    set(FieldId::DryingCriteriaFlags, 0x40);
    set(FieldId::UnloadMode, 0x86);
    set(FieldId::LoadUnloadFlags, 0x00);  // start-up leaves 0xA0: not loading
    set(FieldId::DryTimer, 42 * 60 + 17);
    main().applyView();
    auto* batch = window(WindowId::BatchDrying);
    batch->client()->repaint();
    // Batch moisture control is on and the batch state bit is still clear, so the words take the
    // place of 42:17.
    EXPECT_TRUE(batch->client()->accessibleDescription().contains("AVERAGING\nINCOMING\nMOISTURE"));
    EXPECT_FALSE(batch->client()->accessibleDescription().contains("42"));
    set(FieldId::BatchStateFlags, 0x01);
    batch->client()->repaint();
    // State bit 0 ends the averaging display, and the same timer value appears at the next paint.
    EXPECT_TRUE(batch->client()->accessibleDescription().contains("42\n17"));
}
