// An open dialog or message box stays the top-most thing on the panel, with
// its overlay right under it and its owner just below, whatever is shown or
// raised meanwhile; and the kit's painted captions and texts are readable
// through Qt's accessibility interface.

#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "shell/defaults_dialog.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "shell/view_selection_window.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace pelarin::shell;
using link::FieldId;
using link::WindowId;

namespace {

class ModalStacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        ui::setMessageBoxResponder({});  // real boxes
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        app = std::make_unique<PanelApp>(options);
        app->start(false, false);
        test::pump(10);
    }
    void TearDown() override
    {
        for (auto* d : ui::PanelDialog::running()) d->done(0);
        app.reset();
    }

    MainWindow& main() { return *app->mainWindow(); }
    void set(FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }

    // Runs `during` from inside the innermost modal run that `open` starts;
    // a run still open after five seconds is closed so a failure cannot hang.
    void whileOpen(const std::function<void()>& open, const std::function<void(ui::PanelDialog*)>& during)
    {
        bool ran = false;
        QTimer::singleShot(50, &main(), [&] {
            ASSERT_FALSE(ui::PanelDialog::running().empty());
            ran = true;
            during(ui::PanelDialog::running().back());
        });
        QTimer::singleShot(5000, &main(), [] {
            for (auto* d : ui::PanelDialog::running()) d->done(0);
        });
        open();
        EXPECT_TRUE(ran);
    }

    // The shown windows on the surface, bottom to top.
    std::vector<QWidget*> shownStack()
    {
        std::vector<QWidget*> stack;
        for (QObject* o : main().children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isVisible()) stack.push_back(w);
        }
        return stack;
    }

    // Top: the dialog, right under it its overlay, under that the owner (if any).
    void expectOnTop(ui::PanelDialog* dialog, QWidget* owner)
    {
        const auto stack = shownStack();
        ASSERT_GE(stack.size(), 3u);
        EXPECT_EQ(stack[stack.size() - 1], dialog);
        EXPECT_EQ(stack[stack.size() - 2]->objectName(), "modalOverlay");
        if (owner) {
            EXPECT_EQ(stack[stack.size() - 3], owner);
        }
    }

    // A touch on the panel at the middle of `target`: it reaches whatever lies on top there.
    void touch(QWidget* target)
    {
        const QPoint at = target->mapTo(&main(), target->rect().center());
        QTest::mouseClick(main().windowHandle(), Qt::LeftButton, {}, at);
    }

    QAbstractButton* boxButton(ui::PanelDialog* box, ui::Answer answer)
    {
        return ui::findControlAs<QAbstractButton>(box, static_cast<int>(answer));
    }

    test::TempDir dir;
    ProgramOptions options;
    std::unique_ptr<PanelApp> app;
};

}  // namespace

TEST_F(ModalStacking, TheViewBitArrivingWhileTheBatchRefusalIsOpenLeavesTheBoxOnTop)
{
    set(FieldId::DryingMode, 1);
    main().applyView();
    main().command(kCmdView);
    auto* view = main().window(WindowId::ViewSelection);
    bool closed = false;
    whileOpen([&] { ui::findControlAs<QAbstractButton>(view, kViewGraph)->click(); },
              [&](ui::PanelDialog* box) {
                  EXPECT_EQ(box->title(), " REQUESTED FUNCTION NOT PERMITTED");
                  // The dryer reports the graph bit: the refresh re-arranges the main screen.
                  set(FieldId::ViewAndSelectFlags, 0x40);
                  main().applyView();
                  expectOnTop(box, view);
                  auto* ok = boxButton(box, ui::Answer::Ok);
                  EXPECT_EQ(main().childAt(ok->mapTo(&main(), ok->rect().center())), ok);
                  QObject::connect(box, &QObject::destroyed, [&] { closed = true; });
                  touch(ok);
              });
    EXPECT_TRUE(ui::PanelDialog::running().empty()) << "the touch on OK closed the box";
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(main().window(WindowId::BatchDrying)->isVisible());
    // The view selection screen is still on top of the batch panel, so its EXIT takes the touch.
    touch(ui::findControl(view, kViewExit));
    EXPECT_FALSE(view->isVisible());
}

TEST_F(ModalStacking, TheWarningWindowAndTheLostViewAppearUnderAnOpenDialog)
{
    whileOpen([&] { main().command(kCmdDefaultsWarning); },
              [&](ui::PanelDialog* dialog) {
                  app->linkState().lostCountdown = 0;
                  app->fastTick();  // the warning window's show rule raises it
                  EXPECT_TRUE(main().window(WindowId::Warning)->isVisible());
                  expectOnTop(dialog, nullptr);
                  touch(ui::findControl(dialog, kDefaultsExitButton));
              });
    EXPECT_TRUE(ui::PanelDialog::running().empty());
    EXPECT_EQ(app->state().panel.defaultsWarningDismissed.load(), 1);
}

TEST_F(ModalStacking, ReturningFromASelectionScreenUnderANestedBoxKeepsBothRunsInOrder)
{
    main().command(kCmdTimers);
    auto* timers = main().window(WindowId::TimerSelect);
    whileOpen(
        [&] {
            // A dialog over the selection screen, and a question over the dialog.
            ui::PanelDialog dialog(" OUTER - 99", QRect(100, 100, 300, 200));
            dialog.setOwner(timers);
            QTimer::singleShot(20, &main(), [&] {
                ui::messageBox(&dialog, "Inner question?", " INNER", ui::MbButtons::YesNo, ui::MbIcon::Question);
            });
            dialog.exec();
        },
        [&](ui::PanelDialog* box) {
            ASSERT_EQ(ui::PanelDialog::running().size(), 2u);
            auto* outer = ui::PanelDialog::running().front();
            main().returnToMainScreen(WindowId::TimerSelect);
            app->linkState().lostCountdown = 0;
            app->fastTick();
            const auto stack = shownStack();
            ASSERT_GE(stack.size(), 4u);
            EXPECT_EQ(stack[stack.size() - 1], box);
            EXPECT_EQ(stack[stack.size() - 2]->objectName(), "modalOverlay");
            EXPECT_EQ(stack[stack.size() - 3], outer);
            EXPECT_EQ(stack[stack.size() - 4]->objectName(), "modalOverlay");
            touch(boxButton(box, ui::Answer::No));
            QTimer::singleShot(0, outer, [outer] { outer->done(0); });
        });
    EXPECT_TRUE(ui::PanelDialog::running().empty());
}

TEST_F(ModalStacking, AccessibilityToolsReadTheBoxCaptionAndTextAndTheWindowTitles)
{
    whileOpen([&] { ui::messageBox(&main(), "Reload COOL TIMER?", "RELOAD TIMER REQUEST", ui::MbButtons::YesNo); },
              [&](ui::PanelDialog* box) {
                  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
                  ASSERT_NE(a, nullptr);
                  EXPECT_EQ(a->text(QAccessible::Name), "RELOAD TIMER REQUEST");
                  QStringList texts;
                  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
                      for (int c = 0; c < i->childCount(); ++c) {
                          QAccessibleInterface* child = i->child(c);
                          if (!child) continue;
                          if (child->role() == QAccessible::StaticText) texts << child->text(QAccessible::Name);
                          walk(child);
                      }
                  };
                  walk(a);
                  EXPECT_TRUE(texts.contains("Reload COOL TIMER?")) << texts.join("|").toStdString();
                  box->done(static_cast<int>(ui::Answer::No));
              });
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(main().window(WindowId::ViewSelection));
    EXPECT_EQ(view->text(QAccessible::Name), "  VIEW SELECTION WINDOW - 04");
    QAccessibleInterface* timers = QAccessible::queryAccessibleInterface(main().mainButton(kCmdTimers));
    EXPECT_EQ(timers->text(QAccessible::Name), "TIMERS");
}
