/*
 * Turns each HTTP request into one reply, or into a WebSocket that the live hub then feeds.
 * handleRequest flattens a request into a RequestInfo and gives it to route, which picks a method
 * that builds a Reply; send adds the common headers and writes it. Sign-in alone answers later:
 * its password check may wait on a timer and the checker, and the connection is marked as awaiting
 * an answer meanwhile. Pages and JSON come from the fleet held in memory and from the store, and a
 * timer keeps the user list in step with its file. start must succeed before anything is served,
 * since it loads Chart.js and the users and settles whether TLS, and with it the cookie name, is
 * in use.
 */
#include "web/web_server.h"

#include "web/crypto.h"
#include "web/csv.h"
#include "web/http_util.h"
#include "web/pages.h"
#include "web/views.h"

#include "mqtt/dryer_id.h"
#include "warnings/help_files.h"
#include "warnings/help_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <sodium.h>
#include <sys/stat.h>

namespace pelarin::web {

using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

namespace {

// The name follows tls_ alone, so sessionKey, sessionCookie and signOut must all choose it the
// same way, or a session that was set would not be found again.
constexpr std::string_view kCookie = "pelarin_session";
// Under HTTPS the cookie carries the __Host- prefix: the browser then takes it
// only if it is Secure, for this host alone and the whole site.
constexpr std::string_view kSecureCookie = "__Host-pelarin_session";
// Limits the rows on the dryer page only; historyCsv gives the whole history.
constexpr int kHistoryShown = 200;
// The chart draws at most this many points per trace; longer spans are averaged.
constexpr std::size_t kMaxGraphPoints = 1440;

// With only 'self' for scripts and styles, a browser ignores inline scripts and inline styles.
// Whatever a page needs must therefore come from /static.
const QByteArray kCsp = "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
                        "connect-src 'self'; font-src 'self'; object-src 'none'; base-uri 'none'; "
                        "form-action 'self'; frame-ancestors 'none'";

QByteArray jsonBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Shortens a long trace by replacing each run of neighbouring records with their mean. Short
// traces pass through unchanged, and an empty one stays empty.
std::vector<GraphRecord> averaged(const std::vector<GraphRecord>& records)
{
    if (records.size() <= kMaxGraphPoints) return records;
    // Division rounded up, so the result cannot exceed the limit. With 1441 records, (1441 + 1439)
    // / 1440 = 2 records go into each point, which gives 721 points; rounding down would give 1
    // and leave all 1441.
    const std::size_t per = (records.size() + kMaxGraphPoints - 1) / kMaxGraphPoints;
    std::vector<GraphRecord> out;
    for (std::size_t i = 0; i < records.size(); i += per) {
        const std::size_t end = std::min(records.size(), i + per);
        GraphRecord sum {};
        for (std::size_t k = i; k < end; ++k) {
            sum.moistureIn += records[k].moistureIn;
            sum.moistureOut += records[k].moistureOut;
            sum.grainTempF += records[k].grainTempF;
            sum.tempInF += records[k].tempInF;
            sum.tempOutF += records[k].tempOutF;
            sum.meterRollSpeed += records[k].meterRollSpeed;
        }
        // The last group may be shorter, so the divisor is the real count: with 1441 records in
        // pairs, the last point stands for one record.
        const double n = static_cast<double>(end - i);
        // A point carries the time of the last record in its group, so the trace still ends at the
        // newest record. The values follow the field order of GraphRecord.
        out.push_back(GraphRecord {records[end - 1].time, sum.moistureIn / n, sum.moistureOut / n, sum.grainTempF / n,
                                   sum.tempInF / n, sum.tempOutF / n, sum.meterRollSpeed / n});
    }
    return out;
}

// Sums up a file's identity, size and modification time in a string, so that a change shows
// without reading the file. The inode catches a file replaced by renaming another over it, and the
// nanoseconds catch two writes within one second.
std::string fileSignature(const std::filesystem::path& file)
{
    struct stat st {};
    // A missing file has a signature of its own, never an empty one. Its disappearance and its
    // return both count as changes.
    if (::stat(file.c_str(), &st) != 0) return "absent";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

// What the routes need from a request, taken out once by describe. takeWebSocket fills in only a
// part, as sessionKey reads nothing but the cookies.
struct WebServer::RequestInfo {
    Method method = Method::Unknown;
    // Handed to send, which then leaves out the body but keeps its length.
    bool head = false;
    std::string path;
    QUrlQuery query;
    std::vector<std::string> cookies;
    std::string origin;
    std::string host;
    // True when this server speaks TLS itself or a forwarding header says that the browser's side
    // was https. It decides the cookie's Secure attribute, not its name.
    bool secure = false;
    bool upgrade = false;
    QByteArray contentType;
    QHostAddress peer;
    bool deflate = false;  // the client takes Content-Encoding: deflate
};

// The fleet and the store are kept by reference and must outlive the server. The live hub also
// refers to sessions_, which is declared before live_ and so is destroyed after it.
WebServer::WebServer(WebServerConfig config, Fleet& fleet, Store& store, std::function<UnixTime()> now, Log log,
                     QObject* parent)
    : QAbstractHttpServer(parent),
      config_(std::move(config)),
      fleet_(fleet),
      store_(store),
      now_(std::move(now)),
      log_(std::move(log)),
      sessions_([] { return Clock::now(); }),
      instance_(randomHex(8))
{
    checker_ = std::make_unique<PasswordChecker>(this);
    live_ = std::make_unique<LiveHub>(
        fleet_, sessions_, [this](const WarningInfo& w) { return helpLines(w); }, now_, this);
    guard_ = std::make_unique<ConnectionGuard>(config_.limits, this);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] { takeWebSocket(); });
    // Users removed from the file are signed out within seconds.
    usersTimer_.setInterval(5000);
    // The reload returns at once when the file's signature is unchanged, so running it every five
    // seconds costs little more than a stat.
    connect(&usersTimer_, &QTimer::timeout, this, [this] {
        reloadUsers();
        sessions_.expire();
    });
    usersTimer_.start();
}

WebServer::~WebServer() = default;

// Loads what the routes need, then listens, then hands the listener to Qt HttpServer. Each failure
// returns its reason and leaves nothing bound.
std::string WebServer::start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls)
{
    QFile chart(QString::fromStdString(config_.chartJs.string()));
    if (!chart.open(QIODevice::ReadOnly))
        return "cannot read Chart.js at " + config_.chartJs.string() +
               " (install libjs-chart.js, or give its file with --chart-js)";
    // Kept in memory for the life of the server; a newer Chart.js on disk is served only after
    // another start.
    chartJs_ = chart.readAll();
    reloadUsers();

    QTcpServer* server = nullptr;
    if (tls) server = new GuardedSslServer(guard_.get(), *tls, this);
    else server = new GuardedTcpServer(guard_.get(), this);
    // Listening comes before bind, because Qt HttpServer takes a server that is already listening.
    if (!server->listen(address, port)) {
        const std::string error = "cannot listen on " + address.toString().toStdString() + ":" + std::to_string(port) +
                                  ": " + server->errorString().toStdString();
        delete server;
        return error;
    }
    // Asked from the socket, since port 0 lets the system choose: the argument would still say 0.
    port_ = server->serverPort();
    tls_ = tls.has_value();
    bind(server);
    return {};
}

// Compares signatures, loads the file if they differ, then drops what belongs to users who are
// gone. It runs at start, on the timer and before each password check.
void WebServer::reloadUsers()
{
    // Taken before the file is read. If the file changes during the read, the next call sees
    // another signature and reads it again.
    const std::string signature = fileSignature(config_.usersFile);
    if (signature == usersSignature_) return;
    const UserList list = loadUsers(config_.usersFile);
    if (!list.error.empty()) {
        // A file broken while running keeps the users it had.
        if (log_) log_("users file not read, keeping the users known before: " + list.error);
        // Remembering the broken file's signature keeps the same message from being logged at each
        // tick; the next change to the file brings a new attempt.
        usersSignature_ = signature;
        return;
    }
    usersSignature_ = signature;
    users_ = list.hashes;
    std::erase_if(fleetPages_, [this](const auto& entry) { return users_.count(entry.first) == 0; });
    // Sessions are removed from the table before the hub is told to close ended ones, because the
    // hub works from that same table.
    sessions_.removeUsersExcept([this](const std::string& user) { return users_.count(user) > 0; });
    live_->closeEndedSessions();
}

WebServer::RequestInfo WebServer::describe(const QHttpServerRequest& request, QTcpSocket* socket) const
{
    RequestInfo info;
    info.method = request.method();
    info.head = info.method == Method::Head;
    // Decoded before routing, so an encoded slash separates like a plain one: /dryer/a%2Fb is
    // routed as id "a" with leaf "b".
    info.path = request.url().path(QUrl::FullyDecoded).toStdString();
    info.query = request.query();
    for (const auto& [name, value] : request.headers()) {
        const QByteArray lower = name.toLower();
        // Cookie headers are collected because a request may bring several. For Origin, Host and
        // Content-Type, the last one wins.
        if (lower == "cookie") info.cookies.push_back(value.toStdString());
        else if (lower == "origin") info.origin = value.toStdString();
        else if (lower == "host") info.host = value.toStdString();
        else if (lower == "content-type") info.contentType = value.trimmed().toLower();
        else if (lower == "upgrade") info.upgrade = value.trimmed().toLower() == "websocket";
        else if (lower == "x-forwarded-proto") info.secure = info.secure || value.trimmed().toLower() == "https";
        else if (lower == "accept-encoding") info.deflate = value.toLower().contains("deflate");
    }
    info.secure = info.secure || tls_;
    info.peer = socket->peerAddress();
    return info;
}

// Gives the key of a live session, or nothing when the cookie is missing, its token yields no key,
// or the table has no user for that key.
std::optional<std::string> WebServer::sessionKey(const RequestInfo& info)
{
    auto token = cookieValue(info.cookies, tls_ ? kSecureCookie : kCookie);
    if (!token) return std::nullopt;
    const auto key = SessionTable::keyOf(*token);
    if (!key || !sessions_.userByKey(*key)) return std::nullopt;
    return key;
}

QByteArray WebServer::sessionCookie(const std::string& token, bool secure) const
{
    // A browser takes a __Host- cookie only with Path=/ and without a Domain, so neither may
    // change here. HttpOnly hides the token from page scripts.
    std::string cookie = std::string(tls_ ? kSecureCookie : kCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
    // An empty token means sign-out: Max-Age=0 makes the browser drop the cookie. Otherwise the
    // cookie lasts as long as the session table's lifetime.
    cookie += token.empty() ? "; Max-Age=0" : "; Max-Age=" + std::to_string(sessions_.lifetime().count());
    if (secure || tls_) cookie += "; Secure";
    return QByteArray::fromStdString(cookie);
}

// Returning true tells Qt HttpServer that the request is taken care of, even if the answer comes
// later; false sends it to missingHandler.
bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    guard_->requestArrived(socket);
    // A browser waits for an answer before it sends the next request on the
    // same connection; anything else would get its answers out of order.
    if (guard_->awaitingAnswer(socket)) {
        socket->abort();
        return true;
    }
    const RequestInfo info = describe(request, socket);
    if (info.upgrade) {
        if (!upgradeAllowed(info)) return false;  // answered by missingHandler
        // From here Qt completes the handshake, and the finished WebSocket turns up in
        // takeWebSocket. The guard is told first, as this connection will carry no more HTTP
        // requests.
        guard_->upgraded(socket);
        return true;
    }
    route(request, socket, info);
    return true;
}

// Goes through the checks of upgradeAllowed again to choose a status: another path gets 404, a
// foreign or missing Origin 403, and what remains 401.
void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Qt HttpServer comes here for a refused upgrade only (every other request
    // is answered in handleRequest); it closes the connection afterwards.
    const RequestInfo info = describe(request, socket);
    QHttpServerResponder responder = makeResponder(request, socket);
    if (info.path != "/live") send(responder, false, plain(Status::NotFound, "Not found"));
    else if (!originAllowed(info.origin, info.host) || info.origin.empty())
        send(responder, false, plain(Status::Forbidden, "Not from a page of this server"));
    else send(responder, false, plain(Status::Unauthorized, "Sign in first"));
}

bool WebServer::upgradeAllowed(const RequestInfo& info)
{
    // Browsers send Origin with every WebSocket; its check keeps other sites'
    // pages from opening one with the user's cookie.
    if (info.path != "/live" || info.method != Method::Get) return false;
    if (info.origin.empty() || !originAllowed(info.origin, info.host)) return false;
    if (!sessionKey(info)) return false;
    // No dryer means the live fleet view; a dryer id means the view of that one dryer.
    const std::string dryer = info.query.queryItemValue("dryer").toStdString();
    return dryer.empty() || mqtt::isValidDryerId(dryer);
}

void WebServer::takeWebSocket()
{
    // One signal may stand for several waiting sockets, so the queue is emptied each time.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket) return;
        // The request was checked at the upgrade; read again what the hub needs.
        const QNetworkRequest& request = socket->request();
        RequestInfo info;
        info.cookies.push_back(request.rawHeader("Cookie").toStdString());
        info.secure = tls_ || request.rawHeader("X-Forwarded-Proto").trimmed().toLower() == "https";
        // The session can have ended between the handshake and this point, so it is looked up
        // anew.
        const auto key = sessionKey(info);
        const QUrlQuery query(request.url());
        const std::string dryer = query.queryItemValue("dryer").toStdString();
        bool ok = false;
        const std::uint64_t after = query.queryItemValue("after").toULongLong(&ok);
        // The two views count differently: the fleet page goes by the fleet's version, a dryer
        // page by its events. The client's mark must be compared with the matching counter.
        const std::uint64_t newest = dryer.empty() ? fleet_.version() : fleet_.lastEvent();
        if (!key || (!dryer.empty() && !mqtt::isValidDryerId(dryer))) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("sign in first"));
            // The close frame still has to go out through the event loop, so the socket is deleted
            // later rather than with the unique_ptr.
            socket.release()->deleteLater();
            continue;
        }
        // A mark from another run of the server counts as none.
        const bool ours = query.queryItemValue("instance").toStdString() == instance_ && after <= newest;
        // A missing or unreadable mark, one from another instance, or one ahead of the counter
        // becomes 0. With newest at 900, after=950 is passed on as 0 and after=880 as 880.
        live_->add(std::move(socket), *key, dryer, ok && ours ? after : 0);
    }
}

// The order matters: what a signed-out browser needs comes first, then the session check, then
// everything else. An unknown address therefore tells a signed-out visitor no more than that
// signing in is needed.
void WebServer::route(const QHttpServerRequest& request, QTcpSocket* socket, const RequestInfo& info)
{
    const bool get = info.method == Method::Get || info.method == Method::Head;
    const bool post = info.method == Method::Post;
    const std::string& path = info.path;
    // Handled before a responder is made here, because signIn makes its own and may keep it until
    // the password check is done.
    if (path == "/login" && post) return signIn(request, socket, info);

    QHttpServerResponder responder = makeResponder(request, socket);
    if (path == "/login") {
        if (!get) return send(responder, info.head, notAllowed("GET, HEAD, POST"));
        if (sessionKey(info)) {
            Reply r = plain(Status::SeeOther, "");
            r.headers.emplace_back("Location", "/");
            return send(responder, info.head, std::move(r));
        }
        const std::string next = safeNextPage(info.query.queryItemValue("next").toStdString());
        return send(responder, info.head, loginPage(next, {}, {}, Status::Ok));
    }
    if (path == "/logout") {
        if (!post) return send(responder, info.head, notAllowed("POST"));
        return send(responder, false, signOut(info));
    }
    // Browsers ask for it on their own; there is none, and an empty answer
    // says so without an error in the page's console.
    if (path == "/favicon.ico") return send(responder, info.head, plain(Status::NoContent, ""));
    // Open to all because the sign-in page uses it; the scripts below need a session.
    if (path == "/static/style.css") {
        if (!get) return send(responder, info.head, notAllowed("GET, HEAD"));
        return send(responder, info.head, staticFile("style.css"));
    }

    const auto key = sessionKey(info);
    if (!key) return send(responder, info.head, notSignedIn(info));
    // sessionKey has just found a user for this key, so the optional holds a value.
    const std::string user = *sessions_.userByKey(*key);
    if (!get) return send(responder, info.head, notAllowed("GET, HEAD"));

    if (path == "/") return send(responder, info.head, fleetPage(user, info.deflate));
    // "/static/" has 8 characters, so /static/app.js leaves "app.js".
    if (path == "/static/app.js" || path == "/static/chart.min.js")
        return send(responder, info.head, staticFile(path.substr(8)));
    if (path == "/api/fleet") return send(responder, info.head, fleetJson());
    if (path == "/live") return send(responder, info.head, plain(Status::BadRequest, "A WebSocket address"));

    // /dryer/<id>[/history.csv|/graph.csv] and /api/dryer/<id>[/graph]
    const bool api = path.starts_with("/api/dryer/");
    const std::string_view prefix = api ? "/api/dryer/" : "/dryer/";
    if (path.starts_with(prefix)) {
        // For /api/dryer/a/graph the rest is "a/graph", which splits into id "a" and leaf "graph".
        // A closing slash, as in /dryer/a/, leaves an empty leaf and so gives the same page as
        // without it.
        std::string rest = path.substr(prefix.size());
        std::string leaf;
        if (const auto slash = rest.find('/'); slash != std::string::npos) {
            // The leaf must be copied out before resize cuts it off.
            leaf = rest.substr(slash + 1);
            rest.resize(slash);
        }
        // Checked before the id reaches the store, a page or the file name of a download; the
        // methods called below rely on it.
        if (!mqtt::isValidDryerId(rest)) return send(responder, info.head, page(Status::NotFound, user, "Not found", "No such page."));
        // Keeps an absent "hours" apart from an empty one, so that graphHours can treat them
        // differently.
        const auto hoursValue = info.query.hasQueryItem("hours")
                                    ? std::optional<std::string>(info.query.queryItemValue("hours").toStdString())
                                    : std::nullopt;
        if (api && leaf.empty()) return send(responder, info.head, dryerJson(rest));
        if (!api && leaf.empty()) return send(responder, info.head, dryerPage(user, rest));
        if (!api && leaf == "history.csv") return send(responder, info.head, historyCsv(rest));
        if ((!api && leaf == "graph.csv") || (api && leaf == "graph")) {
            const auto hours = graphHours(hoursValue, 24);
            if (!hours) return send(responder, info.head, plain(Status::BadRequest, "hours is a whole number from 1 to 720"));
            return send(responder, info.head, api ? graphJson(rest, *hours) : graphCsv(rest, *hours));
        }
    }
    send(responder, info.head, page(Status::NotFound, user, "Not found", "No such page."));
}

Reply WebServer::notSignedIn(const RequestInfo& info)
{
    const std::string& path = info.path;
    // Scripts and downloads get a plain 401. A redirect would be followed and would hand them the
    // HTML of the sign-in page as if it were their data.
    const bool machine = path.starts_with("/api/") || path.starts_with("/static/") || path == "/live" ||
                         path.ends_with(".csv");
    if (machine) return plain(Status::Unauthorized, "Sign in first");
    Reply r = plain(Status::SeeOther, "");
    const std::string next = safeNextPage(path);
    r.headers.emplace_back("Location", next == "/" ? "/login" : QByteArray::fromStdString("/login?next=" + next));
    return r;
}

// Checks the origin, the form and the throttle in that order, then leaves the password to the
// checker. The result comes back through the answer lambda, possibly well after this method has
// returned.
void WebServer::signIn(const QHttpServerRequest& request, QTcpSocket* socket, const RequestInfo& info)
{
    // Despite its name this is a responder, not a time: it serves the answers given at once and is
    // later moved into the shared one.
    QHttpServerResponder now = makeResponder(request, socket);
    if (!originAllowed(info.origin, info.host)) return send(now, false, plain(Status::Forbidden, "Not from a page of this server"));
    if (!info.contentType.startsWith("application/x-www-form-urlencoded"))
        return send(now, false, plain(Status::UnsupportedMediaType, "Send the sign-in form"));
    auto form = parseForm(request.body().toStdString());
    if (!form || !form->count("username") || !form->count("password"))
        return send(now, false, plain(Status::BadRequest, "Send the sign-in form"));
    const std::string name = (*form)["username"];
    std::string password = std::move((*form)["password"]);
    const std::string next = safeNextPage(form->count("next") ? (*form)["next"] : "/");
    const std::string address = info.peer.toString().toStdString();

    const auto decision = throttle_.admit(name, address, Clock::now());
    if (decision.kind == SignInThrottle::Decision::Kind::Refuse) {
        // The password is not needed after a refusal, so it is wiped; sodium_memzero is not
        // optimised away as a plain memset could be.
        sodium_memzero(password.data(), password.size());
        // Rounded up, so that a wait of 1.2 seconds is announced as 2 and a client that obeys does
        // not come back too early.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(decision.wait).count();
        Reply r = loginPage(next, name,
                            "Too many sign-in attempts. Try again in " + std::to_string(seconds) + " seconds.",
                            Status::TooManyRequests);
        r.headers.emplace_back("Retry-After", QByteArray::number(static_cast<qlonglong>(seconds)));
        return send(now, false, std::move(r));
    }

    // The answer is written when the check is done; the connection may close
    // meanwhile, and then nothing is written.
    auto responder = std::make_shared<QHttpServerResponder>(std::move(now));
    QPointer<QTcpSocket> held(socket);
    // Set before any delay starts. A further request on this connection is then cut off by
    // handleRequest, for the wait as well as for the check.
    guard_->setAwaitingAnswer(socket, true);
    const bool secure = info.secure;
    auto answer = [this, responder, held, name, address, next, secure](bool matches) {
        if (!held || held->state() != QAbstractSocket::ConnectedState) return;
        guard_->setAwaitingAnswer(held, false);
        // The name is looked up again because a reload may have removed the user while the
        // password was being checked.
        if (matches && users_.count(name)) {
            throttle_.succeeded(name);
            if (log_) log_("signed in: " + mqtt::quoted(name) + " from " + address);
            Reply r = plain(Status::SeeOther, "");
            r.headers.emplace_back("Location", QByteArray::fromStdString(next));
            r.headers.emplace_back("Set-Cookie", sessionCookie(sessions_.create(name), secure));
            return send(*responder, false, std::move(r));
        }
        throttle_.failed(name, address, Clock::now());
        if (log_) log_("sign-in refused: " + mqtt::quoted(name) + " from " + address);
        send(*responder, false, loginPage(next, name, "Wrong user name or password", Status::Forbidden));
    };
    auto check = [this, held, name, password = std::move(password), answer, responder]() mutable {
        if (!held) return;
        // Brings in a change to the file right now instead of at the next tick, so a user just
        // added can sign in.
        reloadUsers();
        const auto it = users_.find(name);
        // An unknown name goes through the checker too, with an empty hash. The lookup in answer
        // refuses it whatever the checker reports, with the same message as for a wrong password.
        const bool queued = checker_->check(it == users_.end() ? std::string() : it->second, std::move(password), answer);
        // When the checker does not take the job, the mark is cleared and the reply sent here, in
        // place of answer.
        if (!queued) {
            guard_->setAwaitingAnswer(held, false);
            send(*responder, false, plain(Status::ServiceUnavailable, "Too many sign-ins at once; try again"));
        }
    };
    // Giving this object as context drops the waiting check if the server is destroyed first.
    if (decision.kind == SignInThrottle::Decision::Kind::Wait) QTimer::singleShot(decision.wait, this, std::move(check));
    else check();
}

Reply WebServer::signOut(const RequestInfo& info)
{
    if (!originAllowed(info.origin, info.host)) return plain(Status::Forbidden, "Not from a page of this server");
    if (auto token = cookieValue(info.cookies, tls_ ? kSecureCookie : kCookie)) {
        // The session's live connections are closed by key before the token leaves the table.
        // Without a usable cookie, the reply still clears the cookie and leads to the sign-in
        // page.
        if (const auto key = SessionTable::keyOf(*token)) live_->closeSession(*key);
        sessions_.remove(*token);
    }
    Reply r = plain(Status::SeeOther, "");
    r.headers.emplace_back("Location", "/login");
    r.headers.emplace_back("Set-Cookie", sessionCookie("", info.secure));
    return r;
}

// Used for the first visit as well as for refusals, which differ in status and error text. The
// context names no user, and a next page of "/" is passed as empty because it is the default.
Reply WebServer::loginPage(const std::string& next, const std::string& username, const std::string& error,
                           Status status)
{
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(
        web::loginPage(PageContext {{}, config_.assetVersion, {}}, username, next == "/" ? "" : next, error));
    return r;
}

Reply WebServer::fleetPage(const std::string& user, bool deflate)
{
    const auto made = Clock::now();
    // A user's first visit creates an empty entry here, and its empty html forces a build below.
    CachedPage& page = fleetPages_[user];
    // Changed cards wait half a second at most; "quiet" dryers, which depend
    // on the clock alone, five.
    const bool stale = (page.version != fleet_.version() && made - page.made >= std::chrono::milliseconds(500)) ||
                       made - page.made >= std::chrono::seconds(5);
    if (page.html.isEmpty() || stale) {
        const UnixTime now = now_();
        std::vector<CardView> cards;
        cards.reserve(fleet_.size());
        for (const DryerEntry* d : fleet_.ordered(now)) cards.push_back(cardView(*d, now));
        page.version = fleet_.version();
        page.made = made;
        page.html = QByteArray::fromStdString(
            web::fleetPage(PageContext {user, config_.assetVersion, instance_}, cards, page.version));
        // The compressed copy belongs to the old HTML and must go with it, or the two kinds of
        // client would see different pages.
        page.deflated.clear();
    }
    Reply r;
    if (deflate) {
        // qCompress gives a zlib stream behind a 4-byte length: the stream
        // alone is what HTTP calls deflate.
        if (page.deflated.isEmpty()) page.deflated = qCompress(page.html, 6).mid(4);
        r.body = page.deflated;
        r.encoding = "deflate";
    } else {
        r.body = page.html;
    }
    return r;
}

Reply WebServer::dryerPage(const std::string& user, const std::string& id)
{
    const DryerEntry* dryer = fleet_.find(id);
    if (!dryer) return page(Status::NotFound, user, "Not found", "No dryer " + id + " has reported to the broker.");
    const UnixTime now = now_();
    // A dryer without a known state counts as not metric.
    const bool metric = dryer->state && dryer->state->metric;
    std::vector<std::string> help;
    if (dryer->state && dryer->state->warning) help = helpLines(*dryer->state->warning);
    std::vector<ChartRowView> rows;
    for (const GraphRecord& g : store_.spacedGraph(id, 8, 300)) rows.push_back(chartRowView(g, metric));
    std::vector<HistoryRowView> history;
    for (const HistoryRecord& h : store_.latestHistory(id, kHistoryShown)) history.push_back(historyRowView(h));
    Reply r;
    // The rows above come from the store, which may lag behind the fleet. If it holds events up to
    // 40 and the fleet is at 42, the mark is 40, so that 41 and 42 are still to come live.
    const std::uint64_t mark = config_.storedMark ? std::min(config_.storedMark(), fleet_.lastEvent()) : fleet_.lastEvent();
    r.body = QByteArray::fromStdString(web::dryerPage(PageContext {user, config_.assetVersion, instance_},
                                                      dryerView(*dryer, now, std::move(help)), rows, history, mark));
    return r;
}

Reply WebServer::historyCsv(const std::string& id)
{
    std::string csv = historyCsvHeader();
    // Reads the store without asking the fleet, so an id without records gives a file with just
    // the header.
    for (const HistoryRecord& h : store_.allHistory(id)) csv += historyCsvRow(h);
    Reply r;
    r.contentType = "text/csv; charset=utf-8";
    r.body = QByteArray::fromStdString(csv);
    r.headers.emplace_back("Content-Disposition",
                           QByteArray::fromStdString("attachment; filename=\"" + id + "-history.csv\""));
    return r;
}

Reply WebServer::graphCsv(const std::string& id, int hours)
{
    std::string csv = graphCsvHeader();
    // Goes back from now in seconds, 24 hours being 86400. The records are written as stored, not
    // averaged as for the chart.
    for (const GraphRecord& g : store_.graphSince(id, now_() - hours * 3600LL)) csv += graphCsvRow(g);
    Reply r;
    r.contentType = "text/csv; charset=utf-8";
    r.body = QByteArray::fromStdString(csv);
    r.headers.emplace_back("Content-Disposition", QByteArray::fromStdString("attachment; filename=\"" + id + "-graph-" +
                                                                            std::to_string(hours) + "h.csv\""));
    return r;
}

Reply WebServer::fleetJson()
{
    const UnixTime now = now_();
    QJsonArray cards;
    for (const DryerEntry* d : fleet_.ordered(now)) cards.append(toJson(cardView(*d, now)));
    Reply r;
    r.contentType = "application/json";
    // JSON values have no unsigned 64-bit type, hence the cast.
    r.body = jsonBody(QJsonObject {{"cards", cards}, {"event", static_cast<qint64>(fleet_.lastEvent())}});
    return r;
}

Reply WebServer::dryerJson(const std::string& id)
{
    const DryerEntry* dryer = fleet_.find(id);
    if (!dryer) return plain(Status::NotFound, "No such dryer");
    std::vector<std::string> help;
    if (dryer->state && dryer->state->warning) help = helpLines(*dryer->state->warning);
    Reply r;
    r.contentType = "application/json";
    r.body = jsonBody(toJson(dryerView(*dryer, now_(), std::move(help))));
    return r;
}

Reply WebServer::graphJson(const std::string& id, int hours)
{
    const DryerEntry* dryer = fleet_.find(id);
    if (!dryer) return plain(Status::NotFound, "No such dryer");
    // One flag picks both the unit label and the conversion of the points, so the two cannot
    // disagree.
    const bool metric = dryer->state && dryer->state->metric;
    QJsonArray points;
    for (const GraphRecord& g : averaged(store_.graphSince(id, now_() - hours * 3600LL)))
        points.append(graphPoint(g, metric));
    Reply r;
    r.contentType = "application/json";
    r.body = jsonBody(QJsonObject {{"units", metric ? "\u00b0C" : "\u00b0F"}, {"points", points}});
    return r;
}

Reply WebServer::staticFile(const std::string& name)
{
    Reply r;
    // Applies to the file itself: the 404 below is a fresh Reply, which is not cached.
    r.cacheable = true;
    if (name == "chart.min.js") {
        r.contentType = "text/javascript; charset=utf-8";
        r.body = chartJs_;
        return r;
    }
    // Read from the resources built into the program, unlike Chart.js, which came from disk at
    // start. route passes fixed names only, never text from the address.
    QFile file(QString::fromStdString(":/web/" + name));
    if (!file.open(QIODevice::ReadOnly)) return plain(Status::NotFound, "Not found");
    r.contentType = name.ends_with(".css") ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8";
    r.body = file.readAll();
    return r;
}

Reply WebServer::notAllowed(const QByteArray& allow)
{
    Reply r = plain(Status::MethodNotAllowed, "Use " + allow.toStdString());
    // HTTP requires a 405 answer to list the methods that are allowed.
    r.headers.emplace_back("Allow", allow);
    return r;
}

Reply WebServer::plain(Status status, const std::string& text)
{
    Reply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    // A text ends with a newline, but an empty one stays empty, as the redirects and the 204 reply
    // rely on.
    r.body = QByteArray::fromStdString(text.empty() ? text : text + "\n");
    return r;
}

Reply WebServer::page(Status status, const std::string& user, const std::string& title, const std::string& text)
{
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(messagePage(PageContext {user, config_.assetVersion, instance_}, title, text));
    return r;
}

// Without a help directory there are no lines, and pages show the warning without them. The live
// hub calls this too, through the lambda given in the constructor.
std::vector<std::string> WebServer::helpLines(const WarningInfo& warning) const
{
    if (!config_.helpDir) return {};
    const warnings::WarningCode code {warning.nodeId, warning.warningId};
    return warnings::readHelpText(*config_.helpDir / warnings::helpTextName(code));
}

// The one place where replies are written, so a header added here reaches every route. Status
// line, headers and body must go out in this order.
void WebServer::send(QHttpServerResponder& responder, bool head, Reply reply)
{
    responder.writeStatusLine(reply.status);
    responder.writeHeader("Content-Type", reply.contentType);
    // The size of the body as sent, compressed or not. For HEAD it is still the length that GET
    // would give, though no body follows.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeHeader("Content-Security-Policy", kCsp);
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("X-Frame-Options", "DENY");
    responder.writeHeader("Referrer-Policy", "same-origin");
    responder.writeHeader("Cache-Control", reply.cacheable ? "private, max-age=86400" : "no-store");
    if (!reply.encoding.isEmpty()) {
        responder.writeHeader("Content-Encoding", reply.encoding);
        // Tells caches that the reply depends on what the client accepts, so a compressed page is
        // not given to one that cannot read it.
        responder.writeHeader("Vary", "Accept-Encoding");
    }
    for (const auto& [name, value] : reply.headers) responder.writeHeader(name, value);
    responder.writeBody(head ? QByteArray() : reply.body);
}

}  // namespace pelarin::web
