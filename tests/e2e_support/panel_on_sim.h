#pragma once
// The fixture of the end-to-end tests that run the panel in this process
// (offscreen) with its link on a dryer-sim child over a pseudo-terminal.
// These wait in real time where timing is the point. The test program's
// main (panel_test_main.cpp) makes the panel's own application object, so
// the after-event check runs as in the program.

#include "child_process.h"
#include "link/field_table.h"
#include "link/window_ids.h"
#include "platform/local_time.h"
#include "platform/system_clock.h"
#include "shell/logic/options.h"
#include "temp_dir.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace pelarin::shell {
class MainWindow;
class PanelApp;
}  // namespace pelarin::shell

namespace pelarin::test {

class PanelOnSimTest : public ::testing::Test {
protected:
    // Message boxes are answered No unless a test sets its own responder.
    void SetUp() override;
    void TearDown() override;

    void startSim(const std::vector<std::string>& extraArgs = {});
    // Starts the panel on the simulator's port; with `waitForFrame`, until the first frame is shown.
    void startPanel(platform::Clock clock = platform::localNow, bool waitForFrame = false);

    // Sends a scenario line without waiting for its answer.
    void send(const std::string& line);
    // Sends a scenario line and returns its own answer line ("ok ..." or "error ...").
    std::string ask(const std::string& line);
    // Sends a scenario line; the test fails unless the answer is "ok ...".
    void command(const std::string& line);
    // The number after `key` in the answer to `line` (e.g. "stats", "frames").
    long simFigure(const std::string& line, const std::string& key);
    // A byte of the simulator's frame image, from its dump.
    int simByte(int offset);

    // Runs the panel's event loop until `done` or the time-out; true when done.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    std::int64_t shadow(link::FieldId field) const;
    bool shown(link::WindowId id) const;
    shell::MainWindow& main() const;

    // Runs `during` from inside the modal run that `open` starts; a run
    // still open after `limit` is closed and the test fails.
    static void whileOpen(const std::function<void()>& open, const std::function<void()>& during,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));
    static void click(const QWidget* window, int id);

    TempDir dir;
    shell::ProgramOptions options;
    // Runs on the panel after it is made and before it starts (e.g. to turn on telemetry).
    std::function<void(shell::PanelApp&)> beforeStart;
    // What the clock screen sets the clock with. Never the machine's own: by
    // default every attempt is refused as not permitted.
    std::shared_ptr<platform::ClockSetter> clockSetter;
    std::unique_ptr<ChildProcess> sim;
    std::unique_ptr<shell::PanelApp> app;
};

}  // namespace pelarin::test
