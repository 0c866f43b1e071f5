// dryer-sim: stands in for the dryer's Display I/O node and the controller
// network behind it, on a pseudo-terminal or a real serial device.

#include "display_node.h"
#include "line_noise.h"
#include "extensions.h"
#include "frame_splitter.h"
#include "paced_writer.h"
#include "platform/serial_port.h"
#include "scenario.h"
#include "sim_options.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace dryersim;
using Clock = std::chrono::steady_clock;

// The handler does no more than set this flag, as little else is allowed in a signal handler. The
// main loop tests it once a pass, and the quit command sets it too.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::ostream& out)
{
    out << "Usage: dryer-sim [options]\n"
           "Stands in for the dryer's Display I/O node (display link and loader protocol).\n\n"
           "  --link PATH     make PATH a symlink to the pseudo-terminal the panel opens\n"
           "  --port DEV      use a real serial device instead of a pseudo-terminal\n"
           "  --no-pacing     send and hear at full speed instead of the 38400-baud line rate\n"
           "  --seed N        seed of the dryer model (default 1)\n"
           "  --plain         no dryer model: a frame image that only stores what is written\n"
           "  --speed N       run the dryer model N times faster than real time (1 to 100; soak runs)\n"
           "  --nodes FILE    loader side: the node set, a line per node\n"
           "  --flash-dir DIR loader side: folder for flash image dumps\n"
           "  --help, --version\n\n"
           "Scenario commands, one a line on standard input:\n"
           "  help                      this list\n"
           "  quit                      end the simulator\n";
}

bool parseOptions(int argc, char** argv, SimOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so it must run only once the option name
        // has matched; the && in the tests below sees to that. With no argument left it returns
        // false, and the option falls through to the error, which still names the option because a
        // is a copy.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        long n = 0;
        std::string text;
        if (a == "--link" && value(o.link)) continue;
        if (a == "--port" && value(o.port)) continue;
        if (a == "--nodes" && value(o.nodesFile)) continue;
        if (a == "--flash-dir" && value(o.flashDir)) continue;
        if (a == "--no-pacing") { o.pacing = false; continue; }
        if (a == "--plain") { o.dryerModel = false; continue; }
        if (a == "--speed" && value(text) && parseNumber(text, 1, 100, n)) {
            o.speed = static_cast<int>(n);
            continue;
        }
        if (a == "--seed" && value(text) && parseNumber(text, 0, 0xFFFFFFFFL, n)) {
            o.seed = static_cast<std::uint32_t>(n);
            continue;
        }
        std::cerr << "dryer-sim: bad option '" << a << "' (see --help)\n";
        return false;
    }
    return true;
}

// Opens the line: a new pseudo-terminal (its slave kept open so that the
// panel may close and reopen it) or the given device.
int openLine(const SimOptions& o, int& slaveKeep, std::string& name)
{
    // With a real device slaveKeep keeps the caller's -1, so there is no second descriptor to
    // close at the end.
    if (!o.port.empty()) {
        const int fd = ::open(o.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) pelarin::platform::configureLine(fd);
        name = o.port;
        return fd;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    name = ptsname(master);
    slaveKeep = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeep >= 0) pelarin::platform::configureLine(slaveKeep);
    // Raw mode stops the terminal layer from echoing frames, translating line ends or acting on
    // control characters, any of which would corrupt binary data.
    termios tio {};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    return master;
}

}  // namespace

int main(int argc, char** argv)
{
    // These two options are looked for before parseOptions, which does not know them and would
    // reject them. They therefore win over a bad option beside them, and no line is opened. The
    // objects made here serve only to print their help.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            SimOptions none;
            FrameImage scratch {};
            usage(std::cout);
            DisplayNode(1).help(std::cout);
            makeDryerModel(none, scratch)->help(std::cout);
            makeLoaderNetwork(none)->help(std::cout);
            LineNoise().help(std::cout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::cout << "dryer-sim " << PELARIN_VERSION << "\n";
            return 0;
        }
    }
    SimOptions options;
    if (!parseOptions(argc, argv, options)) return 2;

    int slaveKeep = -1;
    std::string lineName;
    const int line = openLine(options, slaveKeep, lineName);
    if (line < 0) {
        std::cerr << "dryer-sim: cannot open " << (options.port.empty() ? "a pseudo-terminal" : options.port) << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    // The result of the removal is overwritten by that of create_symlink, so a link that did not
    // exist yet is no error.
    if (!options.link.empty()) {
        std::error_code ec;
        std::filesystem::remove(options.link, ec);
        std::filesystem::create_symlink(lineName, options.link, ec);
        if (ec) {
            std::cerr << "dryer-sim: cannot create link " << options.link << ": " << ec.message() << "\n";
            return 1;
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // With SIGPIPE ignored, a write to a closed standard output fails instead of ending the
    // simulator.
    std::signal(SIGPIPE, SIG_IGN);

    DisplayNode node(options.seed);
    std::unique_ptr<DryerBehaviour> model;
    // The model works on the node's own frame image, and the node gets a bare pointer back, so
    // both must outlive the loop. With --plain, model stays null and no behaviour is set.
    if (options.dryerModel) {
        model = makeDryerModel(options, node.image());
        node.setBehaviour(model.get());
    }
    auto loader = makeLoaderNetwork(options);
    LineNoise noise(options.seed);
    std::vector<ScenarioHandler*> handlers {&node, loader.get(), &noise};
    // The model goes second, after the node. The order matters: a command goes to the handlers in
    // turn until one takes it, and help prints in the same order.
    if (model) handlers.insert(handlers.begin() + 1, model.get());

    std::cout << "dryer-sim: listening on " << lineName << (options.pacing ? "" : " (no pacing)") << std::endl;

    FrameSplitter splitter;
    PacedWriter writer(options.pacing);
    PacedReader reader(options.pacing);
    std::string input;
    bool stdinOpen = true;
    auto lastAdvance = Clock::now();
    constexpr auto kModelStep = std::chrono::milliseconds(100);

    while (!g_stop) {
        const auto now = Clock::now();
        auto wait = writer.flush(line, now);
        const auto untilStep = std::chrono::duration_cast<std::chrono::microseconds>(lastAdvance + kModelStep - now);
        // Sleeps until the earliest of four deadlines: output, model step, noise and paced input.
        // One already past gives a negative time, which ppoll would reject, so it becomes 0. The
        // model step also caps the wait at 100 ms.
        wait = std::max(std::chrono::microseconds(0),
                        std::min({wait, untilStep, std::chrono::microseconds(noise.untilNext(now)), reader.untilNext(now)}));

        // A closed standard input is left out: poll would report its hang-up for ever.
        // Waits to the microsecond: the line's bytes are a third of a millisecond apart.
        pollfd fds[2] {{line, POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}};
        // ppoll wants whole seconds and the remaining nanoseconds apart: 2600 microseconds become
        // 0 s and 2600000 ns.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout {static_cast<time_t>(seconds.count()),
                                static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count())};
        ppoll(fds, 2, &timeout, nullptr);

        if (fds[0].revents & POLLIN) {
            std::uint8_t buf[1024];
            const ssize_t n = ::read(line, buf, sizeof buf);
            if (n > 0) reader.arrive(buf, static_cast<std::size_t>(n), Clock::now());
        }
        // One time serves both for taking the bytes and for working out below when a loader frame
        // began.
        const auto heard = Clock::now();
        const auto in = reader.take(heard);
        splitter.feed(in.data(), in.size());
        // One batch of bytes may complete several frames or none, so the splitter is emptied
        // before going on.
        while (auto frame = splitter.next()) {
            if (frame->kind == FrameKind::Panel) {
                // A lost frame is dropped before the node sees it, so it changes nothing there and
                // gets no reply.
                if (noise.losesIncoming()) continue;
                if (auto reply = node.answer(frame->bytes, Clock::now())) noise.send(std::move(*reply), Clock::now());
                continue;
            }
            // Its last byte has just come in; the first came a frame's length before.
            const auto arrived = options.pacing
                                     ? heard - PacedReader::byteTime() * static_cast<long>(frame->bytes.size())
                                     : heard;
            // Loader replies bypass the noise and go straight to the writer. The time queue
            // returns is kept as the end of the last answer, from which a slow node's deaf time is
            // measured; without a reply the earlier time stands.
            if (auto reply = loader->answerAt(frame->bytes, arrived)) loader->answerSent(writer.queue(*reply, Clock::now()));
        }
        // Runs after the frames are handled, so a panel reply that is due at once is queued in
        // this same pass.
        for (auto& bytes : noise.due(Clock::now())) writer.queue(bytes, Clock::now());
        // An answer starts on the line now, not after the next wait.
        writer.flush(line, Clock::now());
        // A closed pipe may report only a hang-up, so that also leads to a read, whose 0 marks the
        // input as closed. The simulator keeps running without commands.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[512];
            const ssize_t n = ::read(0, buf, sizeof buf);
            if (n <= 0) stdinOpen = false;
            else input.append(buf, static_cast<std::size_t>(n));
        }
        // A command may arrive in pieces; whatever follows the last newline stays in input for a
        // later pass.
        for (std::size_t eol; (eol = input.find('\n')) != std::string::npos;) {
            const Words words = splitWords(input.substr(0, eol));
            input.erase(0, eol + 1);
            if (words.empty() || words[0].starts_with('#')) continue;
            // Commands after quit are not run, but the rest of this pass still is.
            if (words[0] == "quit") {
                g_stop = 1;
                break;
            }
            std::ostringstream reply;
            if (words[0] == "help") {
                usage(reply);
                for (auto* h : handlers) h->help(reply);
            } else {
                bool taken = false;
                for (auto* h : handlers) {
                    if ((taken = h->handle(words, reply))) break;
                }
                if (!taken) reply << "error: unknown command '" << words[0] << "' (try help)\n";
            }
            std::cout << reply.str() << std::flush;
        }
        // Catches up in fixed steps and carries the remainder over, so the model does not drift:
        // 250 ms late means two steps, with 50 ms kept. Speed multiplies the number of steps, not
        // their length, so at speed 10 each 100 ms of real time runs ten steps, one second of
        // model time.
        const auto after = Clock::now();
        while (after - lastAdvance >= kModelStep) {
            for (int i = 0; i < options.speed; ++i) node.advance(kModelStep);
            lastAdvance += kModelStep;
        }
    }
    if (!options.link.empty()) {
        std::error_code ec;
        std::filesystem::remove(options.link, ec);
    }
    if (slaveKeep >= 0) ::close(slaveKeep);
    ::close(line);
    return 0;
}
