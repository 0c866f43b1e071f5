#pragma once
// The open pages' live connections (WebSocket). Twice a second each page gets
// what changed since: the fleet page the cards that changed, a dryer page its
// dryer and the shutdown and graph records that arrived. Pages never send
// anything but pings; a page whose session ends is closed.

#include "web/fleet.h"
#include "web/sessions.h"

#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelarin::web {

class LiveHub : public QObject {
public:
    // The help text lines of a warning (empty without a help folder).
    using HelpLookup = std::function<std::vector<std::string>(const WarningInfo&)>;
    using Now = std::function<UnixTime()>;

    static constexpr qint64 kMaxIncomingMessage = 1024;
    // A page that does not take what it is sent is closed rather than queued for.
    static constexpr qint64 kMaxPendingBytes = 8 * 1024 * 1024;

    LiveHub(Fleet& fleet, SessionTable& sessions, HelpLookup help, Now now, QObject* parent = nullptr);
    ~LiveHub() override;

    // A page's connection, its session already checked. `dryer` empty: the
    // fleet page, which was rendered at fleet version `after` (0: send every
    // card); else a dryer's page, rendered with the records up to event `after`.
    void add(std::unique_ptr<QWebSocket> socket, std::string sessionKey, std::string dryer, std::uint64_t after);
    // Sends what changed; runs on its timer.
    void push();
    // Closes every page of a session (signed out) or whose session is gone.
    void closeSession(const std::string& sessionKey);
    void closeEndedSessions();

    std::size_t clients() const { return clients_.size(); }
    int clientsFrom(const QHostAddress& address) const;

private:
    struct Client {
        std::unique_ptr<QWebSocket> socket;
        std::string sessionKey;
        std::string dryer;
        std::uint64_t lastEvent = 0;
    };
    void send(Client& client, const QByteArray& message);
    void drop(QWebSocket* socket);
    void sendDryer(Client& client, UnixTime now, bool withState);

    Fleet& fleet_;
    SessionTable& sessions_;
    HelpLookup help_;
    Now now_;
    std::vector<std::unique_ptr<Client>> clients_;
    QTimer pushTimer_;
    QTimer pingTimer_;
};

}  // namespace pelarin::web
