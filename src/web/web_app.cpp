/*
 * Runs the web server from its parsed options, and adds or removes users as a separate short
 * command. Messages arrive through Ingest, whose callback posts a call to Qt's event loop; there
 * Pump applies them to the fleet and passes the accepted ones to the store writer, while WebServer
 * answers from the same fleet on that loop. Start-up order matters: settings are checked first,
 * the fleet is restored before the server listens, and the subscriber starts last. A signal ends
 * the loop, after which the subscriber is stopped before the writer is flushed.
 */
#include "web/web_app.h"

#include "web/ingest.h"
#include "web/store_writer.h"
#include "web/user_file.h"
#include "web/web_server.h"

#include "mqtt/broker_settings.h"
#include "mqtt/checked.h"
#include "mqtt/dryer_id.h"
#include "mqtt/paho_options.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace pelarin::web {

namespace {

void logLine(const std::string& line)
{
    std::fprintf(stderr, "pelarin-web: %s\n", line.c_str());
    std::fflush(stderr);
}

UnixTime wallClock() { return static_cast<UnixTime>(::time(nullptr)); }

// The handler writes to [1] and the event loop watches [0]. It is global because a signal handler
// is given no pointer to data of its own.
int signalPipe[2] = {-1, -1};

// Does nothing but write one byte, since write() may be called from a signal handler and Qt's
// functions may not. The result is ignored because the handler could do nothing about a failure.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// TERM and INT end the event loop, so the store is flushed on the way out.
void quitOnSignals()
{
    // If this fails, no handler is installed, so TERM and INT keep their default action and still
    // end the process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    // The notifier belongs to qApp, so the application object must exist before this function is
    // called.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are restarted where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// An empty result has two meanings: with *error untouched no certificate was asked for and the
// server speaks plain HTTP; with *error set the loading failed. The caller must pass in an empty
// string and test that, not the result.
std::optional<QSslConfiguration> loadTls(const WebOptions& o, std::string* error)
{
    if (o.tlsCert.empty()) return std::nullopt;
    QFile certFile(QString::fromStdString(o.tlsCert.string()));
    QFile keyFile(QString::fromStdString(o.tlsKey.string()));
    if (!certFile.open(QIODevice::ReadOnly)) {
        *error = "--tls-cert: cannot read " + o.tlsCert.string();
        return std::nullopt;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *error = "--tls-key: cannot read " + o.tlsKey.string();
        return std::nullopt;
    }
    // Reads every certificate in the file, so intermediates can follow the server's own, which has
    // to come first.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    if (chain.isEmpty()) {
        *error = "--tls-cert: no PEM certificate in " + o.tlsCert.string();
        return std::nullopt;
    }
    const QByteArray keyData = keyFile.readAll();
    // The PEM text is tried as RSA and then as EC, because QSslKey has to be told the algorithm.
    // No passphrase is given, so an encrypted key fails both ways.
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = "--tls-key: no unencrypted PEM RSA or EC key in " + o.tlsKey.string();
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

// The server thread's share of the traffic: from the subscriber's queue into
// the fleet and the store.
class Pump {
public:
    Pump(Ingest& ingest, Fleet& fleet, StoreWriter& writer) : ingest_(ingest), fleet_(fleet), writer_(writer) {}

    void drain()
    {
        // The most messages handled in one go, so that a backlog cannot keep the event loop from
        // serving pages. With 4500 waiting, the turns take 2000, 2000 and 500, and the short last
        // one schedules no further turn.
        constexpr std::size_t kTurn = 2000;
        items_.clear();
        const std::size_t n = ingest_.take(items_, kTurn);
        // One reading of each clock serves the whole batch. The waits use the steady clock, so
        // setting the system time does not distort them; the wall time is what the fleet and the
        // store are given.
        const auto now = std::chrono::steady_clock::now();
        const UnixTime wall = wallClock();
        for (const Ingest::Item& item : items_) {
            const double waited = std::chrono::duration<double, std::milli>(now - item.arrived).count();
            longestWaitMs_ = std::max(longestWaitMs_, waited);
            // A message the fleet turns down is counted and kept from the writer as well, so the
            // store does not record what the fleet refused.
            if (!fleet_.apply(item.message, wall)) {
                ++overLimit_;
                continue;
            }
            writer_.add(item.message, wall, fleet_.lastEvent());
        }
        applied_ += n;
        // More than one turn's worth waiting: go on after the event loop had its turn.
        if (n == kTurn) QTimer::singleShot(0, [this] { drain(); });
    }

    // Reading also resets the figure to 0, so each stats line shows the longest wait since the
    // line before it.
    double takeLongestWaitMs() { return std::exchange(longestWaitMs_, 0.0); }
    std::uint64_t applied() const { return applied_; }
    std::uint64_t overLimit() const { return overLimit_; }

private:
    Ingest& ingest_;
    Fleet& fleet_;
    StoreWriter& writer_;
    std::vector<Ingest::Item> items_;
    double longestWaitMs_ = 0;
    std::uint64_t applied_ = 0;
    std::uint64_t overLimit_ = 0;
};

// Reads one line from standard input, with the echo off if it is a terminal. The prompt goes to
// stderr, which keeps stdout for the result. End of input gives an empty string.
std::string readPassword(bool terminal, const std::string& prompt)
{
    termios saved {};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt.c_str());
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        // Works on a copy, so that the saved settings can be put back exactly. TCSAFLUSH also
        // throws away input typed before the prompt.
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's own Enter was not echoed, so the line is ended here.
        std::fprintf(stderr, "\n");
    }
    // Input with Windows line ends leaves a carriage return after getline; "secret\r" becomes
    // "secret".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

// Returns 0 when done, 1 when the change failed or the passwords differ, and 2 for an unusable
// name. With neither option set, the empty name is refused as well.
int manageUsers(const WebOptions& o)
{
    if (!o.removeUser.empty()) {
        const std::string error = removeUser(o.users, o.removeUser);
        if (!error.empty()) {
            logLine(error);
            return 1;
        }
        std::printf("removed %s from %s; their sessions end within seconds\n", o.removeUser.c_str(), o.users.c_str());
        return 0;
    }
    // Checked before the prompt, so nobody types a password for a name that cannot be used.
    if (!isUserName(o.addUser)) {
        logLine("--add-user: a user name is 1 to 64 characters of A-Z a-z 0-9 . _ @ -");
        return 2;
    }
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    std::string password = readPassword(terminal, "Password for " + o.addUser + ": ");
    if (terminal) {
        std::string again = readPassword(true, "The same again: ");
        const bool same = again == password;
        // sodium_memzero is used because a compiler may drop an ordinary memset on a string about
        // to be destroyed.
        sodium_memzero(again.data(), again.size());
        if (!same) {
            sodium_memzero(password.data(), password.size());
            logLine("the two passwords differ; nothing changed");
            return 1;
        }
    }
    const std::string error = addUser(o.users, o.addUser, password);
    // Wiped before the result is looked at, so that both success and failure pass through here.
    sodium_memzero(password.data(), password.size());
    if (!error.empty()) {
        logLine(error);
        return 1;
    }
    std::printf("%s can sign in now (users file %s)\n", o.addUser.c_str(), o.users.c_str());
    return 0;
}

int runWebServer(const WebOptions& o)
{
    const UserList users = loadUsers(o.users);
    if (!users.error.empty()) {
        logLine(users.error);
        return 2;
    }
    // A missing file loads as an empty list without an error, so it is caught here: with no users
    // nobody could sign in.
    if (users.hashes.empty()) {
        logLine("no users in " + o.users.string() + ": add one first with  pelarin-web --users " + o.users.string() +
                " --add-user NAME  (it asks for the password)");
        return 2;
    }
    const mqtt::BrokerOptionNames names {"--broker", "--mqtt-user", "--mqtt-password-file", "--mqtt-ca"};
    auto broker = mqtt::loadBrokerSettings({o.broker, o.mqttUser, o.mqttPasswordFile, o.mqttCa}, names);
    if (!broker) {
        logLine(broker.error());
        return 2;
    }
    std::string error;
    const auto tls = loadTls(o, &error);
    if (!error.empty()) {
        logLine(error);
        return 2;
    }
    // Two handles on the same folder: this one loads the dryers and serves the web server's reads,
    // the other is handed over to the writer. The second is opened only if the first succeeded, so
    // the error is that of the one that failed.
    auto readStore = Store::open(o.data, &error);
    auto writeStore = readStore ? Store::open(o.data, &error) : nullptr;
    if (!readStore || !writeStore) {
        logLine(error);
        return 2;
    }

    Fleet fleet;
    for (StoredDryer& d : readStore->loadDryers()) fleet.restore(d.id, std::move(d.state), d.online, d.received);

    StoreWriter writer(std::move(writeStore), wallClock, logLine);
    WebServerConfig config;
    config.usersFile = o.users;
    config.chartJs = o.chartJs;
    config.helpDir = o.helpTexts;
    config.assetVersion = QCoreApplication::applicationVersion().toStdString();
    config.limits.maxConnections = o.maxConnections;
    config.limits.maxPerAddress = o.maxPerAddress;
    // Holds a reference to writer, which is declared before server and so outlives it.
    config.storedMark = [&writer] { return writer.storedMark(); };
    WebServer server(config, fleet, *readStore, wallClock, logLine);
    error = server.start(QHostAddress(QString::fromStdString(o.listenAddress)), o.listenPort, tls);
    if (!error.empty()) {
        logLine(error);
        return 2;
    }

    const std::string clientId = o.clientId.empty() ? mqtt::clientIdFor("pelarin-web", mqtt::defaultDryerId()) : o.clientId;
    // Ingest wants its callback when it is built, and Pump wants the Ingest, so the callback goes
    // through this pointer, which is set before ingest.start(). The queued call makes drain() run
    // on qApp's thread, whichever thread the callback came from.
    Pump* pump = nullptr;
    Ingest ingest(*broker, clientId, 20000, logLine, [&pump] {
        QMetaObject::invokeMethod(qApp, [&pump] { if (pump) pump->drain(); }, Qt::QueuedConnection);
    });
    Pump pumpOnStack(ingest, fleet, writer);
    pump = &pumpOnStack;

    // An IPv6 address needs brackets in a URL: ::1 with port 8080 is shown as [::1]:8080.
    logLine(std::string("serving ") + (tls ? "https" : "http") + "://" +
            (o.listenAddress.find(':') != std::string::npos ? "[" + o.listenAddress + "]" : o.listenAddress) + ":" +
            std::to_string(server.port()) + "/ for " + std::to_string(server.userCount()) + " user(s); " +
            std::to_string(fleet.size()) + " dryer(s) in the store " + o.data.string());
    if (!tls && o.listenAddress != "127.0.0.1" && o.listenAddress != "::1")
        logLine("plain HTTP on a network address: passwords and pages cross the network readable; use --tls-cert/--tls-key or a TLS proxy beyond the farm's own network");
    ingest.start();

    QTimer stats;
    if (o.statsSeconds > 0) {
        stats.setInterval(std::chrono::seconds(o.statsSeconds));
        QObject::connect(&stats, &QTimer::timeout, [&] {
            const Ingest::Stats in = ingest.stats();
            const StoreWriter::Stats st = writer.stats();
            char line[512];
            std::snprintf(line, sizeof line,
                          "stats: broker %s, received %llu (refused %llu), queue %zu (most %zu, full %llu times), "
                          "longest queue wait %.0f ms, store pending %zu (most %zu), slowest write %.0f ms, "
                          "dryers %zu, pages live %zu, connections %d",
                          in.connected ? "connected" : "not connected", static_cast<unsigned long long>(in.received),
                          static_cast<unsigned long long>(in.refused), in.queued, in.mostQueued,
                          static_cast<unsigned long long>(in.fullWaits), pump->takeLongestWaitMs(), st.pending,
                          st.mostPending, st.slowestBatchMs, fleet.size(), server.live().clients(),
                          server.guard().openConnections());
            logLine(line);
        });
        stats.start();
    }

    // A signal that arrives before exec() is not lost: its byte waits in the socket and the
    // notifier fires once the loop runs.
    quitOnSignals();
    const int rc = QCoreApplication::exec();
    ingest.stop();
    pump->drain();
    // Comes after the drain, which may still hand messages to the writer.
    writer.flush();
    logLine("stopped");
    return rc;
}

}  // namespace pelarin::web
