#pragma once
// The TCP (or TLS) listeners in front of Qt HttpServer, and the bounds Qt
// HttpServer 6.4 does not set itself: how many connections in all and from
// one address, how large a request may grow, how long a request may take to
// arrive and a connection may stay idle. A request over the size bound is
// answered 413 and its connection closed before Qt gathers more of it.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <unordered_map>

namespace pelarin::web {

struct ConnectionLimits {
    int maxConnections = 1024;
    // Behind a reverse proxy every connection comes from the proxy's address.
    int maxPerAddress = 64;
    qint64 maxRequestBytes = 32 * 1024;
    std::chrono::seconds requestTimeout {20};
    std::chrono::seconds idleTimeout {120};
};

class ConnectionGuard : public QObject {
public:
    explicit ConnectionGuard(ConnectionLimits limits, QObject* parent = nullptr);

    // A new connection, before Qt HttpServer sees it: false when it was
    // refused (and closed).
    bool admit(QTcpSocket* socket);
    // A whole request arrived and is being answered.
    void requestArrived(QTcpSocket* socket);
    // The connection became a WebSocket: its own limits apply from now on.
    void upgraded(QTcpSocket* socket);
    // An answer is held back (a sign-in waiting its turn); the connection may
    // not send another request meanwhile.
    void setAwaitingAnswer(QTcpSocket* socket, bool awaiting);
    bool awaitingAnswer(QTcpSocket* socket) const;

    int openConnections();
    const ConnectionLimits& limits() const { return limits_; }
    long long refused() const { return refused_; }

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QHostAddress peer;
        qint64 requestBytes = 0;
        std::chrono::steady_clock::time_point requestStart {};
        std::chrono::steady_clock::time_point lastActivity {};
        bool upgraded = false;
        bool awaitingAnswer = false;
    };
    void received(QTcpSocket* socket);
    void sweep();
    void forgetClosed();

    ConnectionLimits limits_;
    std::unordered_map<QTcpSocket*, Connection> connections_;
    QTimer sweeper_;
    long long refused_ = 0;
};

class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(ConnectionGuard* guard, QObject* parent = nullptr) : QTcpServer(parent), guard_(guard) {}

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard* guard_;
};

class GuardedSslServer : public QSslServer {
public:
    GuardedSslServer(ConnectionGuard* guard, const QSslConfiguration& configuration, QObject* parent = nullptr);

private:
    ConnectionGuard* guard_;
};

}  // namespace pelarin::web
