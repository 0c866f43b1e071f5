// The operator's screens in this process (offscreen), the link on a
// dryer-sim child over a pseudo-terminal. The waits are real time: the
// warnings, the records and the setpoint travel over the link.

#include "help_art.h"
#include "link/field_table.h"
#include "panel_on_sim.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/moisture_setpoint_screen.h"
#include "shell/panel_app.h"
#include "shell/view_selection_window.h"
#include "shell/warning_window.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "warnings/ui/shutdown_history_dialog.h"
#include "warnings/ui/warning_help_dialog.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;

namespace {

// Drives the operator's windows by button clicks while a simulated dryer answers over the link,
// and checks both ends: the panel's shadow values and widgets, and the simulator's output or the
// history file in the USB folder. SetUp starts the simulator before the panel. A test then sends
// scenario lines with command(), waits with warningShown() or runUntil() until the effect has
// arrived, and only then works a screen. Modal screens go through whileOpen(), whose second
// callback acts while the dialog is open and leaves its findings in locals for the checks that
// follow.
class OperatorOnSim : public test::PanelOnSimTest {
protected:
    void SetUp() override
    {
        PanelOnSimTest::SetUp();
        // Yes goes only to the USB copy question, which the history test needs; every other box
        // gets No.
        ui::setMessageBoxResponder([](const ui::MessageBoxRequest& r) {
            return r.caption == "SHUTDOWN HISTORY TO USB FLASH CARD" ? ui::Answer::Yes : ui::Answer::No;
        });
        std::filesystem::create_directories(options.usb);
        startSim();
        startPanel(platform::localNow, true);
    }

    // A scenario line; the simulator answers each with one line.
    void command(const std::string& line) { send(line); }
    // Both fields must match in the same look, so a half-updated pair does not count. Node 0 with
    // warning 0 is the cleared state. A timeout after 3 s gives false.
    bool warningShown(int node, int warning)
    {
        return runUntil([&] { return shadow(FieldId::ShutdownNodeId) == node && shadow(FieldId::ShutdownWarningId) == warning; },
                        3s);
    }
    // The last dialog in the list is the innermost; with none running the result is null, since
    // back() needs a list that is not empty.
    static ui::PanelDialog* top() { return ui::PanelDialog::running().isEmpty() ? nullptr : ui::PanelDialog::running().back(); }
};

}  // namespace

TEST_F(OperatorOnSim, HelpFromTheWarningWindowShowsThePictureAndClosesWhenTheDryerClears)
{
    // The help files have to be on the panel's disk folder before the help opens, as the picture
    // and text checks below depend on them.
    ASSERT_FALSE(helpart::writeHelpFiles(options.disk / "WarningBitmaps").empty());
    command("warn 4 5");  // fan/heater #3: the files of #1
    ASSERT_TRUE(warningShown(4, 5));
    ASSERT_TRUE(runUntil([&] { return main().warningWindow()->isVisible(); }, 1s));

    warnings::WarningHelpDialog& help = *main().warningHelp();
    bool shown = false;
    whileOpen([&] { click(main().warningWindow(), shell::kWarningHelpButton); },
              [&] {
                  // Everything is read before the clear is sent, because the clear takes the help
                  // away.
                  shown = top() == &help && help.picture().size() == QSize(430, 270) &&
                          help.textList()->item(0)->text() == "BURNER GRAIN OVERHEAT";
                  // The operator presses STOP on the dryer: the warning clears
                  // and FastTimer closes the help with the warning window.
                  command("warn clear");
              });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(runUntil([&] { return !main().warningWindow()->isVisible(); }, 1s));
    EXPECT_TRUE(ui::askedMessageBoxes().empty());
}

TEST_F(OperatorOnSim, ThreeShutdownsInTheHistoryAndOnTheUsbDriveOldestFirst)
{
    // Node and warning become two hex bytes in the history text: node 14 with warning 5 is listed
    // as 0E05, node 15 with warning 2 as 0F02.
    const std::pair<int, int> warnings[] {{15, 2}, {14, 5}, {2, 7}};
    for (const auto& [node, warning] : warnings) {
        command("warn " + std::to_string(node) + " " + std::to_string(warning));
        // The next warning replaces these values in the shadow, so each one must be seen before
        // another is sent.
        ASSERT_TRUE(warningShown(node, warning));
        test::pump(1100);  // a second apart, so time alone orders them
    }
    command("warn clear");
    ASSERT_TRUE(warningShown(0, 0));

    std::vector<std::string> rows;
    whileOpen(
        [&] {
            main().command(shell::kCmdView);
            click(main().window(link::WindowId::ViewSelection), shell::kViewHistory);
        },
        [&] {
            auto* history = main().shutdownHistory();
            for (int i = 0; i < history->list()->topLevelItemCount(); ++i)
                rows.push_back(history->list()->topLevelItem(i)->text(0).toStdString());
            // The copy comes before EXIT; SetUp's responder answers its question with Yes, and the
            // file read below comes from it.
            click(history, warnings::kHistoryCopyToUsb);
            click(history, warnings::kHistoryExit);
        });
    EXPECT_EQ(rows, (std::vector<std::string> {"0207 - FAN #1 LOST AIRFLOW", "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED",
                                               "0F02 - MAX DRYING TIME EXCEEDED"}))
        << "newest first";

    std::ifstream in(options.usb / "DryerShutdownHistory.txt", std::ios::binary);
    std::vector<std::string> lines;
    // Only the text before the first ';' is compared. A line without one is kept whole, because
    // find() then gives npos.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find(';')));
    EXPECT_EQ(lines, (std::vector<std::string> {"0F02 - MAX DRYING TIME EXCEEDED", "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED",
                                                "0207 - FAN #1 LOST AIRFLOW"}))
        << "oldest first";
}

TEST_F(OperatorOnSim, AMoistureSetpointTypedOnTheKeypadReachesTheDryerAndIsShownBack)
{
    command("set 187 4");  // the 5 SPEED scheme: MISC opens the moisture setpoint screen
    ASSERT_TRUE(runUntil([&] { return shadow(FieldId::UnloadMode) == 4; }, 3s));
    const auto before = shadow(FieldId::MoistureSetpoint);
    // The typed value must differ from the stored one, or the old setpoint could pass for the new:
    // 160 stored means 175 is typed, anything else means 160.
    const int typed = before == 160 ? 175 : 160;
    const std::string digits = std::to_string(typed);

    shell::MoistureSetpointScreen& screen = *main().moistureSetpointScreen();
    bool reached = false;
    QString shownBack;
    // Starts as a non-empty text, so the last check fails if the callback never gets as far as
    // reading the note.
    QString noteAfter = "unset";
    whileOpen([&] { main().mainButton(shell::kCmdMisc)->click(); },
              [&] {
                  ASSERT_EQ(top(), &screen);
                  // The click on MODIFY does not return while the keypad is open. The timer is
                  // therefore started first and fires from the keypad's own loop, where top() is
                  // the keypad.
                  QTimer keys;
                  keys.setSingleShot(true);
                  QObject::connect(&keys, &QTimer::timeout, [&] {
                      ui::PanelDialog* pad = top();
                      static constexpr int kDigits[] {shell::kKeypad0, shell::kKeypad1, shell::kKeypad2, shell::kKeypad3,
                                                      shell::kKeypad4, shell::kKeypad5, shell::kKeypad6, shell::kKeypad7,
                                                      shell::kKeypad8, shell::kKeypad9};
                      for (char d : digits) click(pad, kDigits[d - '0']);
                      click(pad, shell::kKeypadAccept);
                  });
                  keys.start(0);
                  click(&screen, shell::kMoistureModify);

                  const std::string needle = "ok MoistureSetpoint " + std::to_string(typed);
                  // Asks the dryer itself for its value each round, as the panel's shadow alone
                  // would not prove what the simulator holds.
                  reached = runUntil(
                      [&] {
                          command("get MoistureSetpoint");
                          test::pump(150);
                          return sim->output().find(needle) != std::string::npos;
                      },
                      5s);
                  // The result is not checked here: if the wait runs out, the field and note read
                  // below show it.
                  runUntil([&] { return screen.note()->text().isEmpty() && shadow(FieldId::MoistureSetpoint) == typed; }, 3s);
                  test::pump(300);
                  shownBack = screen.field()->text();
                  noteAfter = screen.note()->text();
                  click(&screen, shell::kMoistureExit);
              });
    EXPECT_TRUE(reached) << sim->output();
    // The last digit is the tenths: "160" splits into "16" and "0" and must be shown as "16.0 %".
    EXPECT_EQ(shownBack.toStdString(), digits.substr(0, digits.size() - 1) + "." + digits.back() + " %");
    EXPECT_TRUE(noteAfter.isEmpty()) << noteAfter.toStdString();
}
