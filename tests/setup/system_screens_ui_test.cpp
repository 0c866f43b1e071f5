// Printer, sampler, clock, saved settings and the two information screens
// of the view selection screen, driven by their controls.

#include "qt_app_fixture.h"
#include "setup/printer_dialogs.h"
#include "setup/setup_ids.h"
#include "setup/setup_screens.h"
#include "setup/system_dialogs.h"
#include "setup_ui_fixture.h"
#include "shell/view_selection_window.h"
#include "ui/controls.h"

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

using P = PrinterDialog;
using S = SamplerDialog;
using K = ClockDialog;
using V = SavedSettingsDialog;
using I = SystemInformationDialog;
using R = ReleaseNotesDialog;

// The time the screens see: Monday 14 October 2024, 0:30:12. The fields are year, month, day,
// weekday, hour, minute and second. It is shared by the tests of this file, so a test that changes
// it puts it back.
platform::LocalTime g_now {2024, 10, 14, 1, 0, 30, 12};

// Opens the extended setup menu with known printer, sampler and clock values, so that each test
// can start with a click on one of its buttons.
class SystemScreens : public test::SetupScreen {
protected:
    void SetUp() override
    {
        test::SetupScreen::SetUp();
        set(FieldId::PrinterBinNumber, 99);
        set(FieldId::GrainType, 1);
        set(FieldId::SamplerSettings, 0x80);
        // Replaces the clock the setup screens read before any of them opens; otherwise the
        // expected dates and times would depend on the day of the run.
        main().setupScreens().setClock([] { return g_now; });
        // The setup menu has to be open first, as openExtendedMenu() clicks a button on it.
        main().command(shell::kCmdSetup);
        openExtendedMenu();
    }
};

}  // namespace

// Changes three values in one visit and expects three commands after ACCEPT. The bin number wraps
// from 99 to 0, the third grain button stores 3 because GrainType counts from 1, and the select
// button turns the enabled printer off, which is 0x4000 in the flags.
TEST_F(SystemScreens, PrinterAcceptSendsWhatChanged)
{
    extended(kPrinterSetupButton, {{P::kTitle, [](ui::PanelDialog& d) {
                                        EXPECT_TRUE(checkedIn(&d, P::kEnabled));
                                        EXPECT_FALSE(checkedIn(&d, P::kDisabled));
                                        EXPECT_TRUE(checkedIn(&d, P::kGrainShown[0]));
                                        EXPECT_EQ(textIn(&d, P::kBin), "99");
                                        // press() only builds the callback; the trailing (d) runs
                                        // it now, so the checks below see the dialog after the
                                        // clicks.
                                        press({P::kBinUp, P::kGrains[2], P::kSelect})(d);
                                        EXPECT_EQ(textIn(&d, P::kBin), "0");
                                        EXPECT_TRUE(checkedIn(&d, P::kGrainShown[2]));
                                        EXPECT_FALSE(checkedIn(&d, P::kGrainShown[0]));
                                        EXPECT_TRUE(checkedIn(&d, P::kDisabled));
                                        press({P::kAccept})(d);
                                    }}});
    EXPECT_EQ(requested(FieldId::PrinterBinNumber), 0);
    EXPECT_EQ(requested(FieldId::GrainType), 3);
    EXPECT_EQ(requested(FieldId::PrinterFlags), 0x4000);
    EXPECT_EQ(pendingCount(), 3);
}

TEST_F(SystemScreens, PrintWithThePrinterDisabled)
{
    set(FieldId::PrinterFlags, 0x4000);
    // No: closed, nothing sent, also not the bin number.
    answer(ui::Answer::No);
    // The bin goes down to 98 before PRINT, so a count of zero shows that the No answer drops
    // edits as well as the print.
    extended(kPrinterSetupButton, {{P::kTitle, press({P::kBinDown, P::kPrint})}});
    EXPECT_EQ(pendingCount(), 0);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].caption, "PRINTER IS NOT ENABLED");

    // Cancel: the dialog stays open.
    answer(ui::Answer::Cancel);
    // The step continues after PRINT because Cancel returns to the dialog. ACCEPT then closes it,
    // and with nothing changed it sends nothing.
    extended(kPrinterSetupButton, {{P::kTitle, [](ui::PanelDialog& d) {
                                        press({P::kPrint})(d);
                                        EXPECT_TRUE(d.isRunning());
                                        press({P::kAccept})(d);
                                    }}});
    EXPECT_EQ(pendingCount(), 0);

    // Yes: printer enabled and the summary asked for.
    answer(ui::Answer::Yes);
    extended(kPrinterSetupButton, {{P::kTitle, press({P::kPrint})}});
    // Yes clears the disabled bit 0x4000 and sends the print command as a second write, hence two
    // pending commands.
    EXPECT_EQ(requested(FieldId::PrinterFlags), 0);
    EXPECT_EQ(requested(FieldId::PrinterCommand), 0x2000);
    EXPECT_EQ(pendingCount(), 2);
}

// Unlike the printer dialog, this one makes its write pending at the select button, before ACCEPT
// is pressed. Each select moves its group from the first choice to the second, and the three
// together add 0x20, 0x08 and 0x02 to the opening 0x80, giving 0xAA.
TEST_F(SystemScreens, SamplerSendsEverySelect)
{
    extended(kSamplerCycleRateButton, {{S::kTitle, [this](ui::PanelDialog& d) {
                                            EXPECT_TRUE(checkedIn(&d, S::kActions[0]));
                                            EXPECT_TRUE(checkedIn(&d, S::kDelays[0]));
                                            EXPECT_TRUE(checkedIn(&d, S::kMaxTimes[0]));
                                            press({S::kDelaySelect})(d);
                                            // Checked while the dialog is still open: ACCEPT has
                                            // not been pressed yet.
                                            EXPECT_TRUE(pending(CommandId::SetSamplerSettings));
                                            EXPECT_TRUE(checkedIn(&d, S::kDelays[1]));
                                            press({S::kActionSelect, S::kMaxTimeSelect})(d);
                                            EXPECT_TRUE(checkedIn(&d, S::kActions[1]));
                                            EXPECT_TRUE(checkedIn(&d, S::kMaxTimes[1]));
                                            press({S::kAccept})(d);
                                        }}});
    EXPECT_EQ(requested(FieldId::SamplerSettings), 0x80 | 0x20 | 0x08 | 0x02);
}

TEST_F(SystemScreens, ClockShowsTheTimeAndSetsOnlyAChange)
{
    extended(kSetTimeDateButton, {{K::kTitle, [](ui::PanelDialog& d) {
                                       EXPECT_EQ(textIn(&d, K::kBoxes[0]), " OCTOBER");
                                       EXPECT_EQ(textIn(&d, K::kBoxes[3]), " MONDAY");
                                       // Hour 0 is shown as 12 with AM.
                                       EXPECT_EQ(textIn(&d, K::kBoxes[4]), " 12");
                                       EXPECT_EQ(textIn(&d, K::kAmPm), "AM");
                                       press({K::kAccept})(d);
                                   }}});
    EXPECT_TRUE(clockSetter->calls.empty()) << "unchanged: the clock is left alone";

    // From 0:30:12 on the 14th: one minute up gives 31, PM turns hour 0 into 12, and one day up
    // gives the 15th. The seconds stay at 12, as the dialog was given them.
    extended(kSetTimeDateButton, {{K::kTitle, press({K::kUp[5], K::kPm, K::kUp[1], K::kAccept})}});
    ASSERT_EQ(clockSetter->calls.size(), 1u);
    const platform::LocalTime& t = clockSetter->calls[0];
    EXPECT_EQ(std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second), std::tuple(2024, 10, 15, 12, 31, 12));
    EXPECT_TRUE(asked().empty());

    // The day is changed first, so only CANCEL can be the reason that no second call is made.
    extended(kSetTimeDateButton, {{K::kTitle, press({K::kUp[1], K::kCancel})}});
    EXPECT_EQ(clockSetter->calls.size(), 1u) << "CANCEL sets nothing";
}

TEST_F(SystemScreens, ClockRefusesADateThatDoesNotExist)
{
    // The 31st of January, a Friday: one month up leads to 31 February, a date that can be reached
    // with the buttons but does not exist.
    g_now = {2025, 1, 31, 5, 8, 0, 0};
    extended(kSetTimeDateButton, {{K::kTitle, [this](ui::PanelDialog& d) {
                                       press({K::kUp[0], K::kAccept})(d);
                                       EXPECT_TRUE(d.isRunning()) << "kept open";
                                       // If this fails, the step returns with the dialog still
                                       // open; the script then closes it and counts it as
                                       // unexpected, so the test cannot hang.
                                       ASSERT_EQ(asked().size(), 1u);
                                       EXPECT_EQ(asked()[0].text, "FEBRUARY 2025 has 28 days: there is no FEBRUARY 31.  "
                                                                  "Please correct the DATE.");
                                       // Three days down from 31 give 28, the last day of February
                                       // 2025, which is a Friday like 31 January.
                                       press({K::kDown[1], K::kDown[1], K::kDown[1]})(d);
                                       EXPECT_EQ(textIn(&d, K::kBoxes[3]), " FRIDAY");
                                       press({K::kAccept})(d);
                                   }}});
    // One call in all: the refused ACCEPT did not reach the clock.
    ASSERT_EQ(clockSetter->calls.size(), 1u);
    EXPECT_EQ(clockSetter->calls[0].day, 28);
    g_now = {2024, 10, 14, 1, 0, 30, 12};
}

// Two failures with different ends. When the clock itself cannot be set, an error box appears and
// the dialog stays open for another try. When only the hardware clock fails, the user is told, but
// the dialog closes because the time has been set.
TEST_F(SystemScreens, AClockThatCannotBeSetIsSaidSoAndTheDialogStays)
{
    clockSetter->outcome = {platform::ClockStatus::NotPermitted, platform::HardwareClockStatus::NotTried, EPERM};
    extended(kSetTimeDateButton, {{K::kTitle, [this](ui::PanelDialog& d) {
                                       // The minute has to change first, as an unchanged time is
                                       // never passed to the clock setter.
                                       press({K::kUp[5], K::kAccept})(d);
                                       EXPECT_TRUE(d.isRunning());
                                       ASSERT_EQ(asked().size(), 1u);
                                       EXPECT_EQ(asked()[0].icon, ui::MbIcon::Error);
                                       // Closes the dialog from within the step; one left open
                                       // after the last step would be counted as unexpected.
                                       press({K::kCancel})(d);
                                   }}});
    // Set, but not the hardware clock: said, and closed.
    clockSetter->outcome = {platform::ClockStatus::Set, platform::HardwareClockStatus::NotPermitted};
    // No CANCEL here: the step ends with ACCEPT, so the dialog must close by itself.
    extended(kSetTimeDateButton, {{K::kTitle, press({K::kUp[5], K::kAccept})}});
    // The count runs on from the first dialog, so the new message is the second entry.
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_NE(asked()[1].text.indexOf("hardware clock"), -1);
}

TEST_F(SystemScreens, SaveSendsOnlyTheSaveBitOnTopOfTheDryersFlags)
{
    set(FieldId::ViewAndSelectFlags, 0xE0);  // metric, graph view, safety parameters
    link::writeField(app->state().request, FieldId::ViewAndSelectFlags, 0x00);  // stale
    extended(kUserSavedDefaultsButton, {{V::kTitle, press({V::kSave})}});
    // The dryer's 0xE0 plus the save bit 0x02. Built on the stale 0x00, the write would switch off
    // metric units, graph view and the safety parameters.
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0xE2);
    EXPECT_TRUE(pending(CommandId::SetViewAndSelectFlags));
    extended(kUserSavedDefaultsButton, {{V::kTitle, press({V::kRestore})}});
    // The save is still pending when RESTORE is pressed. The new request replaces its bit, giving
    // 0xE1 and not 0xE3, which would ask for both at once.
    EXPECT_EQ(requested(FieldId::ViewAndSelectFlags), 0xE1) << "the latest request only";
}

TEST_F(SystemScreens, UserSettingsCancelSendsNothing)
{
    extended(kUserSavedDefaultsButton, {{V::kTitle, press({V::kCancel})}});
    // Escape must act like CANCEL, so it is sent as a key to the dialog rather than through a
    // button.
    extended(kUserSavedDefaultsButton, {{V::kTitle, [](ui::PanelDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }}});
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(SystemScreens, InformationScreensFromTheViewSelection)
{
    // The fixture leaves the extended setup menu open; the view selection is opened from the main
    // screen.
    main().returnToMainScreen(WindowId::ExtendedSetupSelection);
    main().command(shell::kCmdView);
    clickWith(WindowId::ViewSelection, shell::kViewSystemInfo,
              {{I::kTitle, [this](ui::PanelDialog& d) {
                    // The selection window is already hidden while the information dialog runs,
                    // not just after it closes.
                    EXPECT_FALSE(window(WindowId::ViewSelection)->isVisible());
                    EXPECT_EQ(textIn(&d, I::kFirstLine), "VER: 1.13");
                    EXPECT_EQ(textIn(&d, I::kFirstLine + 1), "12:30:12 AM");
                    EXPECT_EQ(textIn(&d, I::kFirstLine + 2), "Monday  Oct 14, 2024");
                    EXPECT_TRUE(textIn(&d, I::kFirstLine + 3).startsWith("RAM MEMORY SIZE: "));
                    // The one-second timer repaints it: the time follows.
                    g_now.second = 13;
                    app->secondTick();
                    // The tick need not have updated the text when it returns, so events are
                    // pumped until it changes. The check below repeats the condition to give a
                    // readable failure if it never does.
                    test::pumpUntil([&] { return textIn(&d, I::kFirstLine + 1) == "12:30:13 AM"; });
                    EXPECT_EQ(textIn(&d, I::kFirstLine + 1), "12:30:13 AM");
                    press({I::kExit})(d);
                }}});
    // Puts the shared time back for the tests that follow.
    g_now.second = 12;
    main().command(shell::kCmdView);
    clickWith(WindowId::ViewSelection, shell::kViewSoftwareInfo, {{R::kTitle, press({R::kExit})}});
    EXPECT_FALSE(window(WindowId::ViewSelection)->isVisible());
}
