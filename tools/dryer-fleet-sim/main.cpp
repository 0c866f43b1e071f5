// dryer-fleet-sim N: N dryers' telemetry, as their panels would publish it, to
// a broker, for pelarin-web's tests, demo and benchmark.
#include "fleet_model.h"

#include "mqtt/broker_settings.h"
#include "mqtt/checked.h"
#include "mqtt/dryer_id.h"
#include "mqtt/paho_options.h"

#include <mqtt/async_client.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <deque>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using pelarin::fleetsim::FleetModel;
using pelarin::fleetsim::FleetSettings;
using pelarin::fleetsim::Publication;

// Set by the signal handler and by the "quit" command, and read by the main loop and the command
// reader. It is atomic because these run on different threads or interrupt one another.
std::atomic<bool> stopRequested {false};

// Does nothing but set the flag, since printing, locking and publishing are not allowed in a
// signal handler. The main loop sees the flag on its next round and does the closing work.
void onSignal(int) { stopRequested = true; }

const char* kUsage = R"(Usage: dryer-fleet-sim N --broker URL [options]

Publishes N simulated dryers' telemetry (docs/telemetry.md) to the broker:
retained availability and state, warnings raised and cleared, shutdown
history records and graph log records, with values that change.

  --broker URL               mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
  --mqtt-user NAME, --mqtt-password-file FILE, --mqtt-ca FILE
                             the broker login and certificate authority
  --interval SECONDS         between two states of a dryer (default 1)
  --graph-interval SECONDS   between graph records while unloading (default 10)
  --warnings-per-hour X      shutdowns per dryer and hour (default 0.5)
  --prefix TEXT              dryer ids are TEXT-01, TEXT-02, ... (default fleet)
  --seed N                   the same values for the same seed (default 1)
  --duration SECONDS         stop after this long (default: until TERM, INT or "quit")
  --history-hours H          first publish the last H hours: a graph record a minute
                             and the shutdowns of those hours (default 0)
  --echo                     print every message published: topic, a blank, payload

Commands on standard input, one a line:
  warn ID NODE WARNING   shut dryer ID down with that warning (e.g. warn fleet-01 2 5)
  clear ID               clear its warning
  offline ID, online ID  its availability
  lost ID, found ID      its panel loses (finds) the link to the dryer
  freeze, thaw           hold all values still (states are still published)
  raw TOPIC PAYLOAD      publish PAYLOAD (the rest of the line) on TOPIC as it is, at
                         QoS 1: a publisher that breaks the contract, for readers' tests
  quit
)";

// Accepts the text only if all of it is a number: "10" gives 10, while "10s", " 10" and an empty
// text give nothing. from_chars takes no account of the locale, so the decimal sign is a point
// everywhere.
std::optional<double> number(const std::string& text)
{
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

double wallNow()
{
    using namespace std::chrono;
    // The model counts in seconds since 1970, so this reads the system clock and not a steady one.
    // A double keeps the fraction, which intervals as short as 0.01 s need.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Sends batches from both the main loop and the command reader through one client. Each message
// the client accepts leaves a token in pending_, and the oldest tokens are waited for once there
// are more than kWindow of them.
class Publisher {
public:
    Publisher(::mqtt::async_client& client, bool echo) : client_(client), echo_(echo) {}

    // In order; waits while the broker has not yet acknowledged too many, so
    // a burst (the hours published at the start) is never thrown away.
    void publish(const std::vector<Publication>& publications)
    {
        // Held for the whole batch, so the messages of two threads do not mix. A caller may
        // therefore wait here while the other thread's batch is held up by the broker.
        std::lock_guard lock(mutex_);
        for (const Publication& p : publications) {
            bool sent = false;
            // Up to 200 attempts with 50 ms between them, so a lost connection is bridged for
            // about ten seconds for each message before that message is given up.
            for (int attempt = 0; attempt < 200 && !sent; ++attempt) {
                try {
                    // QoS 1 makes the broker acknowledge each message, and the token is what the
                    // window below waits on. It counts as sent once the client has taken it, not
                    // when the acknowledgement comes.
                    pending_.push_back(client_.publish(p.topic, p.payload.data(), p.payload.size(), 1, p.retained));
                    sent = true;
                } catch (const ::mqtt::exception&) {
                    // Not connected just now: Paho connects again by itself.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                while (pending_.size() > kWindow) {
                    try {
                        // A wait that times out or fails is not an error here: the token is
                        // dropped from the window either way, so one lost acknowledgement cannot
                        // hold up the rest for good.
                        pending_.front()->wait_for(std::chrono::seconds(10));
                    } catch (const ::mqtt::exception&) {
                    }
                    pending_.pop_front();
                }
            }
            if (!sent) {
                // Counted once for each message, not for each attempt. The batch then goes on with
                // its next message.
                ++failed_;
                continue;
            }
            ++published_;
            // Echoed after the client has taken the message, so messages that were given up do not
            // show up in the output.
            if (echo_) std::fprintf(stdout, "%s %s\n", p.topic.c_str(), p.payload.c_str());
        }
        // Flushed once a batch, so a program reading through a pipe sees the messages promptly
        // without a flush for each line.
        if (echo_) std::fflush(stdout);
    }
    long long published() const { return published_; }
    long long failed() const { return failed_; }

private:
    // Tokens left waiting after a publish. The 501st makes the publisher wait for the oldest one.
    static constexpr std::size_t kWindow = 500;
    ::mqtt::async_client& client_;
    bool echo_;
    std::mutex mutex_;
    std::deque<::mqtt::delivery_token_ptr> pending_;
    // Changed under the mutex but read by the main thread without it, hence atomic.
    std::atomic<long long> published_ {0};
    std::atomic<long long> failed_ {0};
};

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    FleetSettings settings;
    pelarin::mqtt::BrokerOptionValues brokerValues;
    double duration = 0;
    double historyHours = 0;
    bool echo = false;
    bool haveCount = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option of its own. The reference a still names the option, which the messages rely
        // on.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "dryer-fleet-sim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return args[++i];
        };
        // Reads the option's value and accepts both limits. Zero is allowed where low is 0, as for
        // --duration, where it means no limit. Anything else ends the program with code 2, like
        // the other usage errors.
        auto positive = [&](double low, double high) {
            const std::string text = value();
            const auto v = number(text);
            if (!v || *v < low || *v > high) {
                std::fprintf(stderr, "dryer-fleet-sim: %s takes a number from %g to %g\n", a.c_str(), low, high);
                std::exit(2);
            }
            return *v;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--broker") brokerValues.url = value();
        else if (a == "--mqtt-user") brokerValues.user = value();
        else if (a == "--mqtt-password-file") brokerValues.passwordFile = value();
        else if (a == "--mqtt-ca") brokerValues.caFile = value();
        else if (a == "--interval") settings.stateInterval = positive(0.01, 3600);
        else if (a == "--graph-interval") settings.graphInterval = positive(0.1, 3600);
        else if (a == "--warnings-per-hour") settings.warningsPerHour = positive(0, 3600);
        else if (a == "--seed") settings.seed = static_cast<std::uint32_t>(positive(0, 4e9));
        else if (a == "--duration") duration = positive(0, 1e7);
        else if (a == "--history-hours") historyHours = positive(0, 24 * 30);
        else if (a == "--prefix") settings.prefix = value();
        else if (a == "--echo") echo = true;
        else if (!a.starts_with("-") && !haveCount) {
            const auto n = number(a);
            // The range is tested first, so the cast to int cannot overflow. The last test refuses
            // fractions: 2.5 becomes 2, which differs.
            if (!n || *n < 1 || *n > 100000 || *n != static_cast<int>(*n)) {
                std::fprintf(stderr, "dryer-fleet-sim: N is a whole number of dryers from 1 to 100000\n");
                return 2;
            }
            settings.dryers = static_cast<int>(*n);
            haveCount = true;
        } else {
            std::fprintf(stderr, "dryer-fleet-sim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    if (!haveCount) {
        std::fprintf(stderr, "dryer-fleet-sim: give the number of dryers (see --help)\n");
        return 2;
    }
    // The index counts from zero, so this is the last dryer's id. It carries the highest number
    // and stands for all the others in this check.
    if (!pelarin::mqtt::isValidDryerId(FleetModel::idOf(settings.prefix, settings.dryers - 1, settings.dryers))) {
        std::fprintf(stderr, "dryer-fleet-sim: --prefix: the ids must be 1-32 characters of a-z, 0-9, -\n");
        return 2;
    }
    const auto broker = pelarin::mqtt::loadBrokerSettings(brokerValues, {"--broker", "--mqtt-user", "--mqtt-password-file", "--mqtt-ca"});
    if (!broker) {
        std::fprintf(stderr, "dryer-fleet-sim: %s\n", broker.error().c_str());
        return 2;
    }

    FleetModel model(settings);
    std::mutex modelMutex;
    auto client = pelarin::mqtt::makeClient(*broker, pelarin::mqtt::clientIdFor("dryer-fleet-sim", settings.prefix));
    pelarin::mqtt::SessionSettings session;
    session.clientId = pelarin::mqtt::clientIdFor("dryer-fleet-sim", settings.prefix);
    // The broker need keep nothing for this client between runs: it subscribes to nothing here,
    // and every run publishes its states afresh.
    session.cleanSession = true;
    session.automaticReconnect = true;
    // Twice Publisher::kWindow, so the publisher's own wait normally takes effect before the
    // client's limit does.
    session.maxInflight = 1000;
    const ::mqtt::connect_options options = pelarin::mqtt::makeConnectOptions(*broker, session);
    try {
        // The first connection must succeed, or the program ends with code 1. Automatic
        // reconnecting is for connections lost later.
        client->connect(options)->wait();
    } catch (const ::mqtt::exception& e) {
        std::fprintf(stderr, "dryer-fleet-sim: cannot connect to %s: %s\n", broker->url.text().c_str(),
                     pelarin::mqtt::failureText(e.get_return_code(), e.get_message()).c_str());
        return 1;
    }
    Publisher publisher(*client, echo);
    // Goes out before any state or history, so a reader knows the dryers as online when their
    // records arrive.
    publisher.publish(model.availability(true));
    if (historyHours > 0) {
        // Needs no lock, because the command reader has not been started yet. The spacing of 60
        // gives a graph record a minute.
        const auto past = model.backfill(wallNow(), historyHours, 60);
        publisher.publish(past);
        std::fprintf(stderr, "dryer-fleet-sim: published %zu records of the last %g hours\n", past.size(), historyHours);
    }
    std::fprintf(stderr, "dryer-fleet-sim: %d dryers (%s ... %s) publishing to %s\n", settings.dryers,
                 model.ids().front().c_str(), model.ids().back().c_str(), broker->url.text().c_str());

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // Scenario commands; the reader is left behind on exit (it may sit in a read).
    std::thread([&] {
        std::string line;
        // The end of standard input ends only this thread. The main loop goes on until a signal or
        // the duration stops it, so the program can run without a terminal.
        while (std::getline(std::cin, line)) {
            std::istringstream in(line);
            std::string command, id;
            in >> command >> id;
            std::vector<Publication> out;
            bool ok = true;
            {
                // Covers the change to the model but not the publishing below, so a slow broker
                // does not keep the model locked.
                std::lock_guard lock(modelMutex);
                const double now = wallNow();
                if (command == "quit") stopRequested = true;
                else if (command == "freeze" || command == "thaw") model.freeze(command == "freeze");
                else if (command == "warn") {
                    // A missing or unreadable number leaves 0, and raise then decides whether the
                    // warning is known.
                    int node = 0, warning = 0;
                    in >> node >> warning;
                    ok = model.raise(id, node, warning, now, &out);
                } else if (command == "clear") ok = model.clear(id, now, &out);
                else if (command == "offline" || command == "online") ok = model.setOnline(id, command == "online", &out);
                else if (command == "lost" || command == "found") ok = model.setLinkLost(id, command == "lost", now, &out);
                else if (command == "raw") {
                    std::string payload;
                    // The topic is already in id, as the second word. Skipping the blanks first
                    // and then reading to the end of the line keeps the blanks inside the payload.
                    std::getline(in >> std::ws, payload);
                    ok = !id.empty();
                    out.push_back(Publication {id, payload, false});
                }
                else if (!command.empty()) ok = false;
            }
            publisher.publish(out);
            if (!ok) std::fprintf(stderr, "dryer-fleet-sim: cannot do \"%s\"\n", line.c_str());
            else if (!command.empty()) std::fprintf(stderr, "dryer-fleet-sim: done: %s\n", line.c_str());
            if (stopRequested) break;
        }
    }).detach();

    const double start = wallNow();
    auto lastReport = std::chrono::steady_clock::now();
    long long lastCount = 0;
    while (!stopRequested && (duration <= 0 || wallNow() - start < duration)) {
        std::vector<Publication> out;
        {
            // The lock ends with this block, before publish, which may wait on the broker. A round
            // that comes late loses nothing, since step returns everything due by then.
            std::lock_guard lock(modelMutex);
            out = model.step(wallNow());
        }
        publisher.publish(out);
        // Left out with --echo. With 2000 more messages since the last report it prints 200
        // messages/s.
        if (std::chrono::steady_clock::now() - lastReport > std::chrono::seconds(10) && !echo) {
            const long long count = publisher.published();
            std::fprintf(stderr, "dryer-fleet-sim: %.0f messages/s\n", (count - lastCount) / 10.0);
            lastCount = count;
            lastReport = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard lock(modelMutex);
        // Availability is retained, so without this the broker would go on showing the dryers as
        // online after the simulator has gone. It must come before the disconnect.
        publisher.publish(model.availability(false));
    }
    try {
        client->disconnect()->wait_for(std::chrono::seconds(5));
    } catch (const ::mqtt::exception&) {
    }
    std::fprintf(stderr, "dryer-fleet-sim: published %lld messages (%lld not sent)\n", publisher.published(),
                 publisher.failed());
    // _Exit runs no destructors and flushes no streams, so echoed lines still in the buffer would
    // be lost without this. It also spares the detached reader the destruction of the locals it
    // holds by reference.
    std::fflush(stdout);
    // The command reader may still wait on standard input.
    std::_Exit(0);
}
