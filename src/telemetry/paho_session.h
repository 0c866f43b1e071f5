#pragma once
// The connection to the broker through Paho. Paho works on threads of its
// own; what happens there (connected, a connect failed, the connection was
// lost, a message was acknowledged) comes back to the owner as events, and
// the owner is woken to take them. Nothing here waits on the network except
// close(), which waits a bounded time.

#include "mqtt/broker_settings.h"
#include "mqtt/paho_options.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelarin::telemetry {

class PahoSession {
public:
    struct Event {
        enum class Type { Connected, ConnectFailed, Lost, Delivered, PublishFailed };
        Type type;
        std::int64_t id = 0;  // Delivered, PublishFailed: the id given to publish()
        std::string text;     // ConnectFailed, Lost: why, in words
    };

    // `wake` is called on Paho's threads after an event was queued.
    PahoSession(const mqtt::BrokerSettings& broker, mqtt::SessionSettings session, std::function<void()> wake);
    ~PahoSession();
    PahoSession(const PahoSession&) = delete;
    PahoSession& operator=(const PahoSession&) = delete;

    // Starts a connect attempt; its outcome comes as an event. False (with
    // why in `error`) when Paho did not start one.
    bool connect(std::string& error);
    // Sends a message; `id` comes back with its Delivered or PublishFailed
    // event (0: no event). False when Paho did not take it.
    bool publish(const std::string& topic, const std::string& payload, int qos, bool retained, std::int64_t id);
    std::vector<Event> takeEvents();
    bool isConnected() const;

    // Publishes `last` (topic, payload, retained, QoS 1) if connected, then
    // disconnects; waits at most `limit` in all.
    void close(const std::string& lastTopic, const std::string& lastPayload, std::chrono::milliseconds limit);

private:
    struct Listeners;
    void push(Event event);

    ::mqtt::connect_options options_;
    std::unique_ptr<::mqtt::async_client> client_;
    std::unique_ptr<Listeners> listeners_;
    std::function<void()> wake_;
    ::mqtt::token_ptr connectToken_;  // the attempt under way (owner's thread only)
    std::chrono::steady_clock::time_point connectStarted_ {};
    std::chrono::seconds connectTimeout_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace pelarin::telemetry
