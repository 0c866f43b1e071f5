#pragma once
// The panel started without link and timers, and a script that works the
// modal dialogs as they open: each step waits for the dialog with its title
// to be the innermost one running, then acts on it.

#include "dryer_fixture.h"
#include "link/command_table.h"
#include "link/field_table.h"
#include "platform/system_clock.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "temp_dir.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QObject>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pelarin::test {

// The clock screen's way to the clock: records what it was asked and
// answers as told. Tests never set the clock of the machine they run on.
class FakeClockSetter : public platform::ClockSetter {
public:
    platform::SetClockOutcome set(const platform::LocalTime& local) override
    {
        calls.push_back(local);
        return outcome;
    }
    std::vector<platform::LocalTime> calls;
    platform::SetClockOutcome outcome {platform::ClockStatus::Set, platform::HardwareClockStatus::Set};
};

struct DialogStep {
    QString title;
    std::function<void(ui::PanelDialog&)> act;
};

class DialogScript {
public:
    // Plays the steps from now on; a dialog that opens while no step waits
    // for it is closed (counted in unexpected()).
    void play(std::vector<DialogStep> steps);
    bool finished() const { return next_ == steps_.size(); }
    int unexpected() const { return unexpected_; }
    // The titles of the dialogs the steps acted on, in order.
    const std::vector<QString>& seen() const { return seen_; }

private:
    void arm();
    void poll();

    std::vector<DialogStep> steps_;
    std::size_t next_ = 0;
    int polls_ = 0;
    int unexpected_ = 0;
    std::vector<QString> seen_;
    std::vector<ui::PanelDialog*> acting_;  // the dialogs whose steps run now (a step may pump events)
    bool armed_ = false;
    QObject guard_;  // the polls end with the script
};

// What a control of a window shows.
bool checkedIn(const QWidget* window, int id);
QString textIn(const QWidget* window, int id);
bool shownIn(const QWidget* window, int id);

// Clicks the controls with these ids, in order.
std::function<void(ui::PanelDialog&)> press(std::vector<int> ids);
void click(QWidget* window, int id);

class SetupScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::MainWindow& main() { return *app->mainWindow(); }
    ui::PanelWindow* window(link::WindowId id) { return main().window(id); }
    void set(link::FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }
    std::int64_t requested(link::FieldId f) { return link::readField(app->state().request, f); }
    bool pending(link::CommandId c) { return link::isPending(app->state(), c); }
    int pendingCount() { return test::pendingCount(app->state()); }
    // The dryer takes every write on its way.
    void dryerTakesAll() { test::dryerTakesAll(app->state()); }
    // The answer the message boxes get from now on (they are recorded).
    void answer(ui::Answer a);
    const std::vector<ui::MessageBoxRequest>& asked() { return ui::askedMessageBoxes(); }
    // Clicks a control of a window and plays the script against the dialogs it opens.
    void clickWith(link::WindowId window, int id, std::vector<DialogStep> steps);
    // From the setup menu to the extended one, and the one-second tick that
    // shows its buttons.
    void openExtendedMenu();
    // Ends the clock command of the one-second tick: it is not the screens'.
    void endClockCommand();
    // Clicks a button of the extended menu and plays the script against the dialogs it opens.
    void extended(int button, std::vector<DialogStep> steps)
    {
        clickWith(link::WindowId::ExtendedSetupSelection, button, std::move(steps));
    }

    TempDir dir;
    shell::ProgramOptions options;
    std::shared_ptr<FakeClockSetter> clockSetter = std::make_shared<FakeClockSetter>();
    std::unique_ptr<shell::PanelApp> app;
    DialogScript script;
    ui::Answer answer_ = ui::Answer::Ok;
};

}  // namespace pelarin::test
