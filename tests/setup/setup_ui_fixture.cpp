/*
 * Starts a panel for each test and works its modal dialogs from a list of steps. A click that
 * opens a dialog returns only when the dialog closes, so the steps are loaded first; timer polls
 * then fire inside the dialog's event loop and hand the innermost dialog to the next step.
 * Teardown fails the test when a dialog had to be closed without a step. The free helpers find a
 * control by its id, then click or read it.
 */
#include "setup_ui_fixture.h"

#include "qt_app_fixture.h"
#include "setup/setup_ids.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace pelarin::test {

void DialogScript::play(std::vector<DialogStep> steps)
{
    steps_ = std::move(steps);
    next_ = 0;
    polls_ = 0;
    unexpected_ = 0;
    seen_.clear();
    arm();
}

// Every poll is a timer of its own, armed before a step acts: a step that
// opens a nested dialog runs that dialog inside its own callback, and the
// next poll must still fire.
void DialogScript::arm()
{
    // At most one poll is pending. play() leaves armed_ alone, so a poll still waiting from an
    // earlier script carries on with the new steps.
    if (armed_) return;
    armed_ = true;
    QTimer::singleShot(5, &guard_, [this] {
        armed_ = false;
        poll();
    });
}

void DialogScript::poll()
{
    // Polling goes on for a while after the last step, to catch a dialog
    // that should not open.
    const auto running = ui::PanelDialog::running();
    if (running.isEmpty()) {
        if (++polls_ < 600) arm();
        return;
    }
    ui::PanelDialog* top = running.back();
    // A dialog whose step is still running gets no second step, and this wait does not count in
    // polls_.
    if (std::find(acting_.begin(), acting_.end(), top) != acting_.end()) {
        arm();
        return;
    }
    // Once the steps are used up, an extra dialog is closed at once. Before that, a wrong title is
    // tolerated up to the 600th poll, about three seconds at 5 ms each, as the expected dialog may
    // still open.
    if (finished() || top->title() != steps_[next_].title) {
        if (finished() || ++polls_ >= 600) {
            ++unexpected_;
            top->done(0);
        }
        arm();
        return;
    }
    // Copied and counted before it acts: polls that fire during a nested dialog must already look
    // for the following step.
    const DialogStep step = steps_[next_++];
    seen_.push_back(top->title());
    polls_ = 0;
    arm();
    acting_.push_back(top);
    step.act(*top);
    acting_.pop_back();
}

std::function<void(ui::PanelDialog&)> press(std::vector<int> ids)
{
    return [ids](ui::PanelDialog& d) {
        for (int id : ids) {
            auto* b = ui::findControlAs<QAbstractButton>(&d, id);
            // A missing control ends only this callback: the remaining ids are not clicked, but
            // the test goes on.
            ASSERT_NE(b, nullptr) << "no control " << id << " on " << d.title().toStdString();
            b->click();
        }
    };
}

bool checkedIn(const QWidget* window, int id)
{
    auto* b = ui::findControlAs<QAbstractButton>(window, id);
    EXPECT_NE(b, nullptr) << "no control " << id;
    return b && b->isChecked();
}

QString textIn(const QWidget* window, int id)
{
    QWidget* w = ui::findControl(window, id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    ADD_FAILURE() << "no text control " << id;
    return {};
}

bool shownIn(const QWidget* window, int id)
{
    QWidget* w = ui::findControl(window, id);
    // isHidden() asks about the control itself, so one in a window that is not on screen can still
    // count as shown. A missing control gives false without a failure.
    return w && !w->isHidden();
}

void click(QWidget* window, int id)
{
    auto* b = ui::findControlAs<QAbstractButton>(window, id);
    ASSERT_NE(b, nullptr) << "no control " << id;
    b->click();
}

void SetupScreen::SetUp()
{
    qtApp();
    answer(ui::Answer::Ok);
    options.disk = dir / "disk";
    options.usb = dir / "usb";
    options.config = dir / "config";
    app = std::make_unique<shell::PanelApp>(options, platform::localNow, clockSetter);
    app->start(false, false);
    pump(10);
}

void SetupScreen::TearDown()
{
    EXPECT_EQ(script.unexpected(), 0) << "a dialog opened that no step expected";
    app.reset();
    // The responder uses this fixture, so it is taken out before the fixture ends, but only after
    // the panel that may still ask is gone.
    ui::setMessageBoxResponder({});
}

void SetupScreen::answer(ui::Answer a)
{
    answer_ = a;
    ui::setMessageBoxResponder([this](const ui::MessageBoxRequest&) { return answer_; });
}

void SetupScreen::openExtendedMenu()
{
    click(window(link::WindowId::SetupSelection), setup::kExtendedSetupButton);
    app->secondTick();
    endClockCommand();
}

void SetupScreen::endClockCommand()
{
    const std::size_t clock = link::commandIndex(link::CommandId::SetClock);
    app->state().clearFlagIf(clock, app->state().flagToken(clock));
}

void SetupScreen::clickWith(link::WindowId id, int control, std::vector<DialogStep> steps)
{
    script.play(std::move(steps));
    click(window(id), control);
    pump(20);
    EXPECT_TRUE(script.finished()) << "the dialogs the steps wait for did not all open";
    EXPECT_TRUE(ui::PanelDialog::running().isEmpty());
}

}  // namespace pelarin::test
