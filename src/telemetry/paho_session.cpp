/*
 * Wraps an asynchronous Paho client and turns its callbacks into a queue of events. connect and
 * publish only start the work; the outcome reaches push on a Paho thread, which queues it under
 * the mutex and calls wake_, and the owner collects it with takeEvents. The connect token and
 * start time are not under the mutex, so connect and takeEvents have to be called from one thread.
 */
#include "telemetry/paho_session.h"

#include <mqtt/message.h>

namespace pelarin::telemetry {

namespace {

// The message id travels through Paho as the value of the user context pointer, which is not
// dereferenced here.
std::int64_t idOf(const ::mqtt::token& tok) { return reinterpret_cast<std::intptr_t>(tok.get_user_context()); }

}  // namespace

// Paho calls these on its own threads; each only queues an event.
struct PahoSession::Listeners : public ::mqtt::callback {
    struct Connect : public ::mqtt::iaction_listener {
        explicit Connect(PahoSession& s) : session(s) {}
        void on_success(const ::mqtt::token&) override { session.push({Event::Type::Connected, 0, {}}); }
        void on_failure(const ::mqtt::token& tok) override
        {
            session.push({Event::Type::ConnectFailed, 0, mqtt::failureText(tok.get_return_code())});
        }
        PahoSession& session;
    };
    struct Publish : public ::mqtt::iaction_listener {
        explicit Publish(PahoSession& s) : session(s) {}
        void on_success(const ::mqtt::token& tok) override
        {
            // Id 0 stands for a message whose outcome is not reported, so no event is queued for
            // it.
            if (const std::int64_t id = idOf(tok); id != 0) session.push({Event::Type::Delivered, id, {}});
        }
        void on_failure(const ::mqtt::token& tok) override
        {
            if (const std::int64_t id = idOf(tok); id != 0) session.push({Event::Type::PublishFailed, id, {}});
        }
        PahoSession& session;
    };

    explicit Listeners(PahoSession& s) : session(s), connect(s), publish(s) {}
    void connection_lost(const std::string& cause) override
    {
        session.push({Event::Type::Lost, 0, cause.empty() ? "no answer or the connection closed" : cause});
    }

    PahoSession& session;
    Connect connect;
    Publish publish;
};

// The listeners get *this while the session is still being built, but only keep the reference; the
// callback is set in the body, when all members exist.
PahoSession::PahoSession(const mqtt::BrokerSettings& broker, mqtt::SessionSettings session, std::function<void()> wake)
    : options_(mqtt::makeConnectOptions(broker, session)),
      client_(mqtt::makeClient(broker, session.clientId)),
      listeners_(std::make_unique<Listeners>(*this)),
      wake_(std::move(wake)),
      connectTimeout_(session.connectTimeout)
{
    client_->set_callback(*listeners_);
}

PahoSession::~PahoSession()
{
    // Paho's threads may still call the listeners until the client is gone.
    client_.reset();
}

void PahoSession::push(Event event)
{
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Called after the lock is released, so that a woken thread, or wake_ itself, can call
    // takeEvents without blocking on this one.
    if (wake_) wake_();
}

bool PahoSession::connect(std::string& error)
{
    try {
        // Taken before the call, since a failure can arrive before connect has returned.
        connectStarted_ = std::chrono::steady_clock::now();
        connectToken_ = client_->connect(options_, nullptr, listeners_->connect);
        return true;
    } catch (const ::mqtt::exception& e) {
        error = mqtt::failureText(e.get_return_code(), e.get_message());
        return false;
    }
}

std::vector<PahoSession::Event> PahoSession::takeEvents()
{
    std::vector<Event> taken;
    {
        std::lock_guard lock(mutex_);
        // Swapped out whole, so the lock is not held while the texts are worked out below.
        taken.swap(events_);
    }
    for (Event& e : taken) {
        if (e.type != Event::Type::ConnectFailed || !connectToken_) continue;
        // Paho's own words for the failure, where the broker gave no answer code.
        try {
            connectToken_->try_wait();
        } catch (const ::mqtt::exception& x) {
            if (x.get_return_code() < 0) e.text = mqtt::failureText(x.get_return_code(), x.get_message());
        }
        const auto took = std::chrono::steady_clock::now() - connectStarted_;
        // With a timeout of 10 s, a failure collected 9.5 s or more after the start is told as no
        // answer, with the earlier text in brackets. The time runs up to this call, not to the
        // moment of the failure.
        if (took >= connectTimeout_ - std::chrono::milliseconds(500))
            e.text = "no answer within " + std::to_string(connectTimeout_.count()) + " s (" + e.text + ")";
    }
    return taken;
}

bool PahoSession::isConnected() const { return client_->is_connected(); }

bool PahoSession::publish(const std::string& topic, const std::string& payload, int qos, bool retained, std::int64_t id)
{
    try {
        auto message = ::mqtt::make_message(topic, payload, qos, retained);
        // Returning true says only that Paho took the message; for an id other than 0 the outcome
        // follows as Delivered or PublishFailed.
        client_->publish(message, reinterpret_cast<void*>(static_cast<std::intptr_t>(id)), listeners_->publish);
        return true;
    } catch (const ::mqtt::exception&) {
        return false;
    }
}

void PahoSession::close(const std::string& lastTopic, const std::string& lastPayload, std::chrono::milliseconds limit)
{
    // One deadline covers both steps: a wait gets what is left of it, and not less than zero.
    const auto end = std::chrono::steady_clock::now() + limit;
    auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
    };
    try {
        if (client_->is_connected()) {
            // Waits for at most half of the time left, 1 s of 2 s, so that the disconnect keeps a
            // share. This message has to go first, because after a normal disconnect the broker
            // discards the will.
            if (!lastTopic.empty()) client_->publish(lastTopic, lastPayload.data(), lastPayload.size(), 1, true)->wait_for(left() / 2);
            client_->disconnect(static_cast<int>(left().count()))->wait_for(left());
        }
    } catch (const ::mqtt::exception&) {
        // Going anyway: the broker sends the will.
    }
}

}  // namespace pelarin::telemetry
