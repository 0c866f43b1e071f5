/*
 * Keeps a Client for each open page and sends it JSON text messages as the fleet changes. add()
 * brings a new page up from the version or event it was rendered with; push() then carries on from
 * the timer, sending cards to the pages with an empty dryer and state or records to the others. A
 * client's lastEvent marks how far its records have been sent, and the next message starts after
 * it. Clients leave the list through drop(), which runs later from the event loop, so the loops
 * over clients_ can close or abort a socket without the vector changing under them.
 */
#include "web/live_hub.h"

#include "web/views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace pelarin::web {

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QJsonObject fleetSummary(const Fleet& fleet, UnixTime now)
{
    const auto ordered = fleet.ordered(now);
    const auto attention =
        std::count_if(ordered.begin(), ordered.end(), [now](const DryerEntry* d) { return needsAttention(*d, now); });
    return QJsonObject {{"count", static_cast<qint64>(ordered.size())}, {"attention", static_cast<qint64>(attention)}};
}

}  // namespace

LiveHub::LiveHub(Fleet& fleet, SessionTable& sessions, HelpLookup help, Now now, QObject* parent)
    : QObject(parent), fleet_(fleet), sessions_(sessions), help_(std::move(help)), now_(std::move(now))
{
    pushTimer_.setInterval(500);
    connect(&pushTimer_, &QTimer::timeout, this, [this] { push(); });
    pushTimer_.start();
    // Keeps idle connections through proxies and finds pages that went away.
    pingTimer_.setInterval(30000);
    connect(&pingTimer_, &QTimer::timeout, this, [this] {
        for (auto& c : clients_) c->socket->ping();
    });
    pingTimer_.start();
}

LiveHub::~LiveHub()
{
    // Cut first: a socket may still emit signals while it is destroyed, and the handlers use
    // members of this hub that are being torn down by then.
    for (auto& c : clients_) c->socket->disconnect(this);
}

void LiveHub::add(std::unique_ptr<QWebSocket> socket, std::string sessionKey, std::string dryer, std::uint64_t after)
{
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
    QWebSocket* raw = socket.get();
    // A page has nothing to say: anything it sends ends the connection.
    auto refuse = [this, raw] {
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("pages send nothing"));
    };
    connect(raw, &QWebSocket::textMessageReceived, this, refuse);
    connect(raw, &QWebSocket::binaryMessageReceived, this, refuse);
    // Queued: a socket aborted while the hub walks its clients goes afterwards.
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { drop(raw); }, Qt::QueuedConnection);

    auto client = std::make_unique<Client>(Client {std::move(socket), std::move(sessionKey), std::move(dryer), 0});
    const UnixTime now = now_();
    if (client->dryer.empty()) {
        QJsonArray cards;
        for (const DryerEntry* d : fleet_.ordered(now))
            if (d->cardVersion > after) cards.append(toJson(cardView(*d, now)));
        QJsonObject message = fleetSummary(fleet_, now);
        message["type"] = "cards";
        // True when the page asked from 0 and so gets every card; push() leaves the field out, as
        // it sends changes only.
        message["full"] = after == 0;
        message["cards"] = cards;
        // A string, because a JSON number read as a double is exact only up to 2^53 and the
        // counter has 64 bits.
        message["version"] = QString::number(fleet_.version());
        send(*client, json(message));
    } else {
        client->lastEvent = after;
        sendDryer(*client, now, true);
    }
    // If send() above aborted the socket, its drop() is still waiting in the event loop and will
    // find the client here. Run at once, it would have found nothing and left a dead entry behind.
    clients_.push_back(std::move(client));
}

void LiveHub::sendDryer(Client& client, UnixTime now, bool withState)
{
    const DryerEntry* dryer = fleet_.find(client.dryer);
    // An unknown dryer gets no message, but the page stays connected and is served once push()
    // finds its id.
    if (!dryer) return;
    if (withState) {
        std::vector<std::string> help;
        if (dryer->state && dryer->state->warning && help_) help = help_(*dryer->state->warning);
        send(client,
             json(QJsonObject {{"type", "dryer"}, {"dryer", toJson(dryerView(*dryer, now, std::move(help)))}}));
    }

    const auto events = fleet_.eventsAfter(client.dryer, client.lastEvent);
    if (events.empty()) return;
    // Records are shown in the units of the dryer's present state; without a state they count as
    // not metric.
    const bool metric = dryer->state && dryer->state->metric;
    QJsonArray history;
    QJsonArray graph;
    for (const LiveEvent& e : events) {
        if (const auto* h = std::get_if<HistoryRecord>(&e.record)) {
            history.append(toJson(historyRowView(*h)));
        } else {
            const auto& g = std::get<GraphRecord>(e.record);
            graph.append(QJsonObject {{"point", graphPoint(g, metric)}, {"row", toJson(chartRowView(g, metric))}});
        }
        client.lastEvent = std::max(client.lastEvent, e.number);
    }
    send(client, json(QJsonObject {{"type", "records"},
                                   {"event", QString::number(client.lastEvent)},
                                   {"history", history},
                                   {"graph", graph}}));
}

void LiveHub::push()
{
    const UnixTime now = now_();
    // Taken even with no page open: a page that comes later is brought up by add() from its own
    // version, not from this set.
    const std::set<std::string> changed = fleet_.takeChanged();
    closeEndedSessions();
    if (clients_.empty()) return;

    // Built once and shared by the fleet pages; it stays empty when no card changed, and then they
    // get nothing.
    QByteArray cardsMessage;
    if (!changed.empty()) {
        QJsonArray cards;
        for (const std::string& id : changed)
            if (const DryerEntry* d = fleet_.find(id)) cards.append(toJson(cardView(*d, now)));
        QJsonObject message = fleetSummary(fleet_, now);
        message["type"] = "cards";
        message["cards"] = cards;
        message["version"] = QString::number(fleet_.version());
        cardsMessage = json(message);
    }
    for (auto& c : clients_) {
        if (c->dryer.empty()) {
            if (!cardsMessage.isEmpty()) send(*c, cardsMessage);
        } else if (changed.count(c->dryer) || fleet_.lastEvent() > c->lastEvent) {
            // lastEvent() counts over the whole fleet. With a page at event 40 and another dryer's
            // record numbered 41, this call finds no events after 40 for its own dryer and sends
            // nothing.
            sendDryer(*c, now, changed.count(c->dryer) > 0);
        }
    }
}

void LiveHub::send(Client& client, const QByteArray& message)
{
    // Tested before the message is added, so the backlog can pass 8 MiB by one message. abort()
    // drops what is pending, where close() would first try to deliver it.
    if (client.socket->bytesToWrite() > kMaxPendingBytes) {
        client.socket->abort();
        return;
    }
    client.socket->sendTextMessage(QString::fromUtf8(message));
}

void LiveHub::drop(QWebSocket* socket)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const auto& c) { return c->socket.get() == socket; });
    if (it == clients_.end()) return;
    (*it)->socket->disconnect(this);
    // Not deleted inside its own signal.
    (*it)->socket.release()->deleteLater();
    clients_.erase(it);
}

void LiveHub::closeSession(const std::string& sessionKey)
{
    for (auto& c : clients_)
        if (c->sessionKey == sessionKey)
            c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("signed out"));
}

void LiveHub::closeEndedSessions()
{
    for (auto& c : clients_)
        if (!sessions_.userByKey(c->sessionKey))
            c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("session ended"));
}

int LiveHub::clientsFrom(const QHostAddress& address) const
{
    return static_cast<int>(
        std::count_if(clients_.begin(), clients_.end(), [&](const auto& c) { return c->socket->peerAddress() == address; }));
}

}  // namespace pelarin::web
