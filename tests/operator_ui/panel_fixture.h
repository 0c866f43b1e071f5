#pragma once
// The panel without link or timers on temporary folders, for the operator
// screens' UI tests: message boxes answered by caption, modal screens driven
// from inside their own loop.

#include "link/field_table.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace pelarin::test {

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        ui::setMessageBoxResponder([this](const ui::MessageBoxRequest& r) {
            if (onAsk) onAsk(r);
            auto& queue = answers[r.caption.toStdString()];
            if (queue.empty()) return fallback;
            const ui::Answer a = queue.front();
            queue.pop_front();
            return a;
        });
        options.disk = dir / "disk";
        options.usb = dir / "usb";
        options.config = dir / "config";
        std::filesystem::create_directories(options.disk);
    }
    void TearDown() override
    {
        app.reset();
        ui::setMessageBoxResponder({});
    }

    shell::PanelApp& start()
    {
        app = std::make_unique<shell::PanelApp>(options);
        app->start(false, false);
        pump(10);
        return *app;
    }
    shell::MainWindow& main() { return *app->mainWindow(); }
    link::DryerState& state() { return app->state(); }
    void set(link::FieldId f, std::int64_t v) { link::writeField(app->state().shadow, f, v); }

    // The innermost dialog running now.
    static ui::PanelDialog* top()
    {
        const auto running = ui::PanelDialog::running();
        return running.isEmpty() ? nullptr : running.back();
    }
    static void click(QWidget* window, int id)
    {
        auto* b = window ? ui::findControlAs<QAbstractButton>(window, id) : nullptr;
        ASSERT_NE(b, nullptr) << "control " << id;
        b->click();
    }
    // The captions asked so far, in order.
    static std::vector<std::string> captionsAsked()
    {
        std::vector<std::string> out;
        for (const auto& r : ui::askedMessageBoxes()) out.push_back(r.caption.toStdString());
        return out;
    }

    // Runs `open`, which runs a modal screen; `inside` runs from that
    // screen's own loop, then every dialog opened since is closed (the
    // dialogs it was opened from stay). Nests.
    static void withModal(const std::function<void()>& open, const std::function<void()>& inside)
    {
        const auto before = ui::PanelDialog::running().size();
        bool ran = false;
        // Gone with this call: it never fires after a screen that did not run.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            inside();
            ran = true;
            const auto running = ui::PanelDialog::running();
            for (auto i = running.size(); i > before; --i) running[i - 1]->done(0);
        });
        timer.start(0);
        open();
        EXPECT_TRUE(ran) << "the screen did not run";
    }

    TempDir dir;
    shell::ProgramOptions options;
    std::unique_ptr<shell::PanelApp> app;
    std::map<std::string, std::deque<ui::Answer>> answers;
    ui::Answer fallback = ui::Answer::No;
    std::function<void(const ui::MessageBoxRequest&)> onAsk;
};

}  // namespace pelarin::test
