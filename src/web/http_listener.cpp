/*
 * Keeps connections within their limits. Both listeners hand a new socket to admit(), which
 * refuses it or records it in connections_; from then on received() counts its bytes and a sweep
 * every five seconds closes slow or idle ones. This relies on the code that answers requests
 * reporting back: requestArrived() ends the count of one request, while upgraded() and
 * setAwaitingAnswer() take a connection out of the sweep.
 */
#include "web/http_listener.h"

namespace pelarin::web {

using SteadyClock = std::chrono::steady_clock;

ConnectionGuard::ConnectionGuard(ConnectionLimits limits, QObject* parent) : QObject(parent), limits_(limits)
{
    sweeper_.setInterval(std::chrono::seconds(5));
    connect(&sweeper_, &QTimer::timeout, this, [this] { sweep(); });
    sweeper_.start();
}

void ConnectionGuard::forgetClosed()
{
    // The QPointer turns null when its socket is destroyed, so a closed but undeleted socket still
    // counts towards the limits. Stale entries must go, as a new socket can get the same address
    // as key.
    std::erase_if(connections_, [](const auto& entry) { return entry.second.socket.isNull(); });
}

int ConnectionGuard::openConnections()
{
    forgetClosed();
    return static_cast<int>(connections_.size());
}

bool ConnectionGuard::admit(QTcpSocket* socket)
{
    forgetClosed();
    const QHostAddress peer = socket->peerAddress();
    int fromPeer = 0;
    for (const auto& [key, c] : connections_)
        if (c.peer == peer) ++fromPeer;
    if (static_cast<int>(connections_.size()) >= limits_.maxConnections || fromPeer >= limits_.maxPerAddress) {
        ++refused_;
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return false;
    }
    const auto now = SteadyClock::now();
    connections_[socket] = Connection {socket, peer, 0, now, now, false, false};
    // Connected before Qt HttpServer's own handler, so this one sees every
    // byte first and can stop a request that grows too large.
    connect(socket, &QIODevice::readyRead, this, [this, socket] { received(socket); });
    return true;
}

void ConnectionGuard::received(QTcpSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end() || it->second.upgraded) return;
    Connection& c = it->second;
    const auto now = SteadyClock::now();
    // Zero marks the first bytes of a request. Later bytes renew lastActivity but not
    // requestStart, so a trickle does not buy a request more time.
    if (c.requestBytes == 0) c.requestStart = now;
    c.lastActivity = now;
    // Adds all that is buffered, which counts right only if the buffer is emptied between signals.
    // With the default bound, 20000 and then 13000 bytes make 33000, above 32768.
    c.requestBytes += socket->bytesAvailable();
    if (c.requestBytes > limits_.maxRequestBytes) {
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
        // Drops what is buffered, so Qt parses nothing more of it.
        socket->abort();
    }
}

void ConnectionGuard::requestArrived(QTcpSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    it->second.requestBytes = 0;
    it->second.lastActivity = SteadyClock::now();
}

void ConnectionGuard::upgraded(QTcpSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it != connections_.end()) it->second.upgraded = true;
}

void ConnectionGuard::setAwaitingAnswer(QTcpSocket* socket, bool awaiting)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    it->second.awaitingAnswer = awaiting;
    it->second.lastActivity = SteadyClock::now();
}

bool ConnectionGuard::awaitingAnswer(QTcpSocket* socket) const
{
    const auto it = connections_.find(socket);
    return it != connections_.end() && it->second.awaitingAnswer;
}

void ConnectionGuard::sweep()
{
    forgetClosed();
    const auto now = SteadyClock::now();
    for (auto& [key, c] : connections_) {
        if (c.upgraded || c.awaitingAnswer) continue;
        const bool slowRequest = c.requestBytes > 0 && now - c.requestStart > limits_.requestTimeout;
        const bool idle = c.requestBytes == 0 && now - c.lastActivity > limits_.idleTimeout;
        // By default a request is cut off 20 to about 25 seconds after its first byte, given the
        // sweep's interval. An idle connection may still send its pending output.
        if (slowRequest) c.socket->abort();
        else if (idle) c.socket->disconnectFromHost();
    }
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (!guard_->admit(socket)) {
        // A refused socket is not handed on, so it has to delete itself once the 503 is out and
        // the connection closed.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    addPendingConnection(socket);
}

GuardedSslServer::GuardedSslServer(ConnectionGuard* guard, const QSslConfiguration& configuration, QObject* parent)
    : QSslServer(parent), guard_(guard)
{
    setSslConfiguration(configuration);
    setHandshakeTimeout(10000);
    // Admission comes before the handshake is done, so unfinished handshakes count towards the
    // limits too.
    connect(this, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* socket) {
        if (guard_->admit(socket)) return;
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->abort();
    });
}

}  // namespace pelarin::web
