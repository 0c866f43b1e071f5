#pragma once
// pelarin-web's HTTP side on Qt HttpServer: the routes, sign-in and sessions,
// the pages, the downloads, the JSON the scripts read and the upgrade to the
// live connection. Read-only: nothing here changes a dryer.

#include "web/fleet.h"
#include "web/http_listener.h"
#include "web/live_hub.h"
#include "web/password_checker.h"
#include "web/sessions.h"
#include "web/store.h"
#include "web/user_file.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslConfiguration>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::web {

struct WebServerConfig {
    std::filesystem::path usersFile;
    std::filesystem::path chartJs;                // Chart.js, served as /static/chart.min.js
    std::optional<std::filesystem::path> helpDir;  // the panel's warning help texts, if given
    std::string assetVersion;
    ConnectionLimits limits;
    // The fleet event up to which shutdown and graph records are in the
    // store (pages read them from there, and get later ones live). Without
    // it, the fleet's newest.
    std::function<std::uint64_t()> storedMark;
};

// One response, before the headers every response carries are added.
struct Reply {
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    bool cacheable = false;  // static files; everything else is no-store
    QByteArray encoding;     // "deflate" when the body is compressed
};

class WebServer : public QAbstractHttpServer {
public:
    using Log = std::function<void(const std::string&)>;

    WebServer(WebServerConfig config, Fleet& fleet, Store& store, std::function<UnixTime()> now, Log log,
              QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `address`:`port` (0: any free port), with TLS when given.
    // Empty on success, else why not.
    std::string start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls);
    quint16 port() const { return port_; }
    bool tls() const { return tls_; }

    LiveHub& live() { return *live_; }
    SessionTable& sessions() { return sessions_; }
    ConnectionGuard& guard() { return *guard_; }
    // Reads the users file again when it changed; ends the sessions of users
    // no longer in it.
    void reloadUsers();
    std::size_t userCount() const { return users_.size(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct RequestInfo;
    RequestInfo describe(const QHttpServerRequest& request, QTcpSocket* socket) const;

    void route(const QHttpServerRequest& request, QTcpSocket* socket, const RequestInfo& info);
    std::optional<std::string> sessionKey(const RequestInfo& info);
    bool upgradeAllowed(const RequestInfo& info);
    void takeWebSocket();

    void signIn(const QHttpServerRequest& request, QTcpSocket* socket, const RequestInfo& info);
    Reply signOut(const RequestInfo& info);
    Reply loginPage(const std::string& next, const std::string& username, const std::string& error,
                    QHttpServerResponder::StatusCode status);
    Reply fleetPage(const std::string& user, bool deflate);
    Reply dryerPage(const std::string& user, const std::string& id);
    Reply historyCsv(const std::string& id);
    Reply graphCsv(const std::string& id, int hours);
    Reply fleetJson();
    Reply dryerJson(const std::string& id);
    Reply graphJson(const std::string& id, int hours);
    Reply staticFile(const std::string& name);
    Reply notSignedIn(const RequestInfo& info);
    Reply plain(QHttpServerResponder::StatusCode status, const std::string& text);
    Reply notAllowed(const QByteArray& allow);
    Reply page(QHttpServerResponder::StatusCode status, const std::string& user, const std::string& title,
               const std::string& text);
    std::vector<std::string> helpLines(const WarningInfo& warning) const;
    QByteArray sessionCookie(const std::string& token, bool secure) const;

    void send(QHttpServerResponder& responder, bool head, Reply reply);

    WebServerConfig config_;
    Fleet& fleet_;
    Store& store_;
    std::function<UnixTime()> now_;
    Log log_;
    SessionTable sessions_;
    std::string instance_;
    SignInThrottle throttle_;
    std::unique_ptr<PasswordChecker> checker_;
    std::unique_ptr<LiveHub> live_;
    std::unique_ptr<ConnectionGuard> guard_;
    std::map<std::string, std::string> users_;
    std::string usersSignature_;
    QByteArray chartJs_;
    quint16 port_ = 0;
    bool tls_ = false;
    QTimer usersTimer_;

    // The fleet page, made at most twice a second per user and shared by
    // every request meanwhile: with a thousand dryers it is a megabyte of
    // HTML (a tenth of that compressed). It carries the fleet version it
    // shows, so its live connection brings it up to date.
    struct CachedPage {
        std::uint64_t version = 0;
        Clock::time_point made {};
        QByteArray html;
        QByteArray deflated;
    };
    std::map<std::string, CachedPage> fleetPages_;
};

}  // namespace pelarin::web
