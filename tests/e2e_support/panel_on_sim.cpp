/*
 * Runs dryer-sim as a child process and the panel inside the test process, and lets a test drive
 * both. SetUp puts the panel's folders and its port under one temporary directory; startSim opens
 * that port and startPanel connects to it, so the simulator comes first. Scenario lines go to the
 * child's stdin and answers are picked out of its collected output, while the panel's state is
 * read directly from app. The panel only advances while its event loop runs, which runUntil does
 * in short slices.
 */
#include "panel_on_sim.h"

#include "e2e_panel_main.h"
#include "qt_app_fixture.h"
#include "shell/main_window.h"
#include "shell/panel_app.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>
#include <cerrno>
#include <sstream>

namespace pelarin::test {

using namespace std::chrono_literals;

void PanelOnSimTest::SetUp()
{
    qtApp();
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest&) { return ui::Answer::No; });
    options.disk = dir / "disk";
    options.usb = dir / "usb";
    options.config = dir / "config";
    // Only the disk folder is made here; usb and config are just paths until something creates
    // them.
    std::filesystem::create_directories(options.disk);
    options.port = (dir / "tty").string();
}

void PanelOnSimTest::TearDown()
{
    // The hook captures this fixture, so it is dropped before the fixture goes away. Dialogs left
    // running are then ended while the panel still exists.
    setAfterEvent({});
    for (auto* d : ui::PanelDialog::running()) d->done(0);
    app.reset();
    ui::setMessageBoxResponder({});
}

void PanelOnSimTest::startSim(const std::vector<std::string>& extraArgs)
{
    std::vector<std::string> args {"--link", options.port};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    sim = std::make_unique<ChildProcess>("dryer-sim", args);
    ASSERT_TRUE(sim->waitForLine("listening", 5s)) << sim->output();
}

namespace {

// Tests run as whatever user the machine gives them, root included: the
// machine's clock is never theirs to set.
class RefusingClockSetter : public platform::ClockSetter {
public:
    platform::SetClockOutcome set(const platform::LocalTime&) override
    {
        return {platform::ClockStatus::NotPermitted, platform::HardwareClockStatus::NotTried, EPERM, 0};
    }
};

}  // namespace

void PanelOnSimTest::startPanel(platform::Clock clock, bool waitForFrame)
{
    // A second start in one test replaces app, and no event may reach the old panel through the
    // hook meanwhile. The new hook goes in only after start returns.
    setAfterEvent({});
    if (!clockSetter) clockSetter = std::make_shared<RefusingClockSetter>();
    app = std::make_unique<shell::PanelApp>(options, std::move(clock), clockSetter);
    if (beforeStart) beforeStart(*app);
    app->start(true, true);
    setAfterEvent([this] {
        if (app) app->afterEvent();
    });
    if (waitForFrame) {
        // A setpoint other than zero shows that a frame has reached the shadow.
        ASSERT_TRUE(runUntil([&] { return shadow(link::FieldId::PlenumSetpoint1) != 0; }, 5s)) << "no frames from the simulator";
    }
}

void PanelOnSimTest::send(const std::string& line) { sim->writeStdin(line + "\n"); }

std::string PanelOnSimTest::ask(const std::string& line)
{
    // Searching from the present end of the output keeps answers to earlier questions from being
    // taken for this one.
    const std::size_t from = sim->output().size();
    send(line);
    // The answer is the first line after the question that begins "ok" or "error";
    // the dump's lines of hex come before its "ok dump".
    for (int i = 0; i < 100; ++i) {
        std::istringstream lines(sim->output().substr(from));
        // getline sets eof on a last line without its newline, so a half-arrived answer such as
        // "ok fra" is left for the next round.
        for (std::string l; std::getline(lines, l);)
            if ((l.rfind("ok", 0) == 0 || l.rfind("error", 0) == 0) && !lines.eof()) return l;
        sim->waitForLine("\x01", 30ms);  // reads what has arrived
    }
    // This begins with neither "ok" nor "error", so command fails on it.
    return "no answer to " + line;
}

void PanelOnSimTest::command(const std::string& line)
{
    const std::string answer = ask(line);
    ASSERT_EQ(answer.rfind("ok", 0), 0u) << line << ": " << answer;
}

long PanelOnSimTest::simFigure(const std::string& line, const std::string& key)
{
    const std::string answer = ask(line);
    const std::size_t at = answer.find(key + " ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no '" << key << "' in the answer to " << line << ": " << answer;
        return -1;
    }
    // For key "frames" in "ok frames 120", at is 3 and the number is read from position 10; stol
    // stops at the first character that is no digit.
    return std::stol(answer.substr(at + key.size() + 1));
}

int PanelOnSimTest::simByte(int offset)
{
    const std::size_t from = sim->output().size();
    const std::string answer = ask("dump");
    std::istringstream hex(sim->output().substr(from));
    std::string word;
    // Only two-character words count as bytes. With offset 2 and "00 6E 02", i passes 0 and 1 and
    // the third word gives 2.
    for (int i = 0; i <= offset && hex >> word;)
        if (word.size() == 2 && i++ == offset) return std::stoi(word, nullptr, 16);
    ADD_FAILURE() << "no byte " << offset << " in the dump: " << answer;
    return -1;
}

bool PanelOnSimTest::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout.count()) {
        if (done()) return true;
        pump(10);
    }
    // One last look, since the final pump may have met the condition just as the time ran out.
    return done();
}

std::int64_t PanelOnSimTest::shadow(link::FieldId field) const { return link::readField(app->state().shadow, field); }

bool PanelOnSimTest::shown(link::WindowId id) const { return main().window(id)->isVisible(); }

shell::MainWindow& PanelOnSimTest::main() const { return *app->mainWindow(); }

void PanelOnSimTest::whileOpen(const std::function<void()>& open, const std::function<void()>& during,
                               std::chrono::milliseconds limit)
{
    // open blocks in its own event loop, so both timers are armed first and fire inside that loop.
    // Being local, they end with this call, and a limit not yet reached never fires.
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] { during(); });
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] {
        ADD_FAILURE() << "the screen was still open";
        for (auto* d : ui::PanelDialog::running()) d->done(0);
    });
    start.start(0);
    stop.start(static_cast<int>(limit.count()));
    open();
}

void PanelOnSimTest::click(const QWidget* window, int id)
{
    auto* b = ui::findControlAs<QAbstractButton>(window, id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

}  // namespace pelarin::test
