// The moisture setpoint screen and its keypad on the real main window, offscreen.

#include "link/command_table.h"
#include "panel_fixture.h"
#include "shell/logic/moisture_keypad.h"
#include "shell/moisture_setpoint_screen.h"

#include <QLabel>
#include <QLineEdit>

using namespace pelarin;
using namespace pelarin::shell;
using link::CommandId;
using link::FieldId;

namespace {

// Opens the moisture setpoint screen with MISC, types on its keypad, and checks the field, the
// note and the command waiting to be sent. SetUp starts the app before it stores the scheme and a
// setpoint of 155, shown as 15.5 %, since set() writes into the app's state. openByMisc() runs a
// callback in the screen's loop, and keypad() nests the keypad's loop inside that one. No link
// runs, so echo() plays the dryer: it copies the requested value to the shadow and clears the
// command's flag.
class MoistureScreen : public test::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        start();
        set(FieldId::UnloadMode, 0x04);  // 5 SPEED: MISC opens the moisture setpoint screen
        set(FieldId::MoistureSetpoint, 155);
    }
    MoistureSetpointScreen& screen() { return *main().moistureSetpointScreen(); }
    QString field() { return screen().field()->text(); }
    QString note() { return screen().note()->text(); }
    void openByMisc(const std::function<void()>& inside) { withModal([&] { main().mainButton(kCmdMisc)->click(); }, inside); }
    // Opens the keypad from the screen and presses `keys` ('0'-'9', 'D' DELETE,
    // 'A' ACCEPT) in it. A keypad that is still open afterwards is closed
    // (as if the panel went away), so it sends nothing.
    void keypad(std::string_view keys, const std::function<void()>& after = {})
    {
        bool ran = false;
        QTimer press;
        press.setSingleShot(true);
        // Fires inside the keypad's loop, because the click on MODIFY below returns only after the
        // keypad has closed.
        QObject::connect(&press, &QTimer::timeout, [&] {
            ran = true;
            ui::PanelDialog* pad = top();
            ASSERT_NE(pad, &screen());
            EXPECT_EQ(pad->title(), "MODIFY M/C SETPOINT");
            static constexpr int kDigits[] {kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4,
                                            kKeypad5, kKeypad6, kKeypad7, kKeypad8, kKeypad9};
            bool accepted = false;
            for (char k : keys) {
                // A digit is its own index into the table, '6' - '0' being 6. Any character
                // besides the digits, 'D' and 'A' would index outside it.
                click(pad, k == 'D' ? kKeypadDelete : k == 'A' ? kKeypadAccept : kDigits[k - '0']);
                // Only the last key counts. Keys ending in 'A' must make a value in range, since a
                // refused ACCEPT leaves the keypad open and nothing here would close it.
                accepted = k == 'A';
            }
            // Runs with the keypad still open, so the callback can read the typing or press more
            // keys.
            if (after) after();
            if (!accepted) pad->done(0);
        });
        press.start(0);
        click(&screen(), kMoistureModify);
        EXPECT_TRUE(ran);
    }
    std::int64_t requested() { return link::readField(state().request, FieldId::MoistureSetpoint); }
    bool pending() { return link::isPending(state(), CommandId::SetMoistureSetpoint); }
    // The dryer takes the value: what the refresh does on its echo.
    void echo()
    {
        set(FieldId::MoistureSetpoint, requested());
        // The flag's token is read right here, so the clear refers to the command as it stands
        // now.
        const auto command = link::commandIndex(CommandId::SetMoistureSetpoint);
        state().clearFlagIf(command, state().flagToken(command));
    }
};

}  // namespace

TEST_F(MoistureScreen, TypedOnTheKeypadSentAndShownBackOnceTheDryerHasIt)
{
    openByMisc([&] {
        ASSERT_EQ(top(), &screen());
        EXPECT_EQ(screen().title(), " MOISTURE SETPOINT - 26");
        EXPECT_EQ(field(), "15.5 %");
        EXPECT_TRUE(note().isEmpty());

        QStringList shown;
        // The field has to be read from the callback, as the typing is dropped once the keypad
        // closes without ACCEPT.
        keypad("160", [&] { shown << field(); });
        EXPECT_EQ(shown, QStringList {"16.0 %"}) << "the field shows the typing";
        EXPECT_FALSE(pending()) << "closed without ACCEPT: nothing sent";

        keypad("160A");
        EXPECT_TRUE(pending());
        EXPECT_EQ(requested(), 160);
        // The shadow still holds 155 here, so the field is showing the requested value and the
        // note tells that the dryer has not confirmed it.
        EXPECT_EQ(field(), "16.0 %");
        EXPECT_EQ(note(), "WAITING FOR DRYER...");
        EXPECT_EQ(screen().note()->accessibleName(), "WAITING FOR DRYER...");

        echo();
        test::pump(250);  // the screen looks again within a pace
        EXPECT_EQ(field(), "16.0 %");
        EXPECT_TRUE(note().isEmpty());
        click(&screen(), kMoistureExit);
    });
    EXPECT_FALSE(screen().isVisible());
}

TEST_F(MoistureScreen, TheKeypadTakesThreeDigitsAndRefusesAValueOutOfRange)
{
    openByMisc([&] {
        keypad("3505", [&] {
            EXPECT_EQ(field(), "35.0 %") << "a fourth digit is not taken";
            // ACCEPT is pressed from the callback and not as an 'A' in the keys, so keypad() still
            // closes the pad after the refusal.
            click(top(), kKeypadAccept);
            EXPECT_EQ(captionsAsked(), std::vector<std::string> {" MOISTURE SETPOINT OUT OF RANGE"});
            EXPECT_EQ(ui::askedMessageBoxes()[0].text, "Enter a moisture setpoint from 5.0 % to 30.0 %.");
            EXPECT_TRUE(top()->isRunning()) << "the keypad stays for a value in range";
            click(top(), kKeypadDelete);
            click(top(), kKeypadDelete);
            click(top(), kKeypad4);
            // Two deletes turn 350 into 3, and the 4 makes it 34, shown as 03.4 % and below the
            // lower limit of 5.0 %.
            EXPECT_EQ(field(), "03.4 %");
            click(top(), kKeypadAccept);
        });
        EXPECT_FALSE(pending()) << "3.4 % is refused too";
        EXPECT_EQ(ui::askedMessageBoxes().size(), 2u);

        // The refused typing has left no trace: a new keypad starts from the stored 15.5 %, so 155
        // is requested.
        keypad("A");
        EXPECT_TRUE(pending()) << "ACCEPT as the first key sends the current setpoint";
        EXPECT_EQ(requested(), 155);
    });
}

TEST_F(MoistureScreen, DeleteAsTheFirstKeyShowsZero)
{
    // The first DELETE drops the whole setpoint and not just its last digit: 15.5 % becomes 00.0
    // %, not 01.5 %.
    openByMisc([&] { keypad("D", [&] { EXPECT_EQ(field(), "00.0 %"); }); });
}

TEST_F(MoistureScreen, ModalOverThePanelAndOpenedOnce)
{
    openByMisc([&] {
        main().mainButton(kCmdMisc)->click();  // behind the overlay in use; called anyway
        // Calls run() directly with another window as well; neither way may add a second dialog to
        // the running list.
        screen().run(main().window(link::WindowId::LineGraph));
        EXPECT_EQ(ui::PanelDialog::running().size(), 1);
        // Clear of the keypad's corner, so the typed value stays in view.
        EXPECT_GE(screen().geometry().left(), 300);
        EXPECT_TRUE(QRect(0, 0, 640, 480).contains(screen().geometry()));
    });
}

TEST_F(MoistureScreen, TheLearningPeriodQuestionComesFirstInTheVariableScheme)
{
    set(FieldId::UnloadMode, 0x03);
    set(FieldId::McAutoMinutes, 20);
    set(FieldId::MoistureControlType, 0x04);
    // No answer is queued for this caption yet, so the fixture falls back to No.
    main().mainButton(kCmdMisc)->click();  // No: nothing opens
    EXPECT_EQ(captionsAsked(), std::vector<std::string> {"MOISTURE CONTROL LEARNING PERIOD STILL ACTIVE"});
    EXPECT_FALSE(screen().isVisible());
    // One Yes is queued, and the next press of MISC uses it up.
    answers["MOISTURE CONTROL LEARNING PERIOD STILL ACTIVE"] = {ui::Answer::Yes};
    openByMisc([&] { EXPECT_EQ(top(), &screen()); });
}
